// The self-search engine alone: a full search over a target area of 51 x 51 window centres with a
// 50 x 50 band (2601 windows, 6.5 million pixel comparisons), with a host that shows nothing, once
// with the palette-index comparison and once with the noise-tolerant one (palette colours within a
// cube step), each time followed by the ambiguity check, which reuses the spiral's hits. Then the
// comparison kernels alone, each kernel this processor runs, over the same 2601 windows.
// Prints the time per full search and the pixel comparisons per second.

#include "matrix/Correlation.h"
#include "matrix/SelfSearch.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>

namespace {

struct SilentHost : tSearchHost {
    void WindowExamined(const SelfSearch&) override {}
    void BestChanged(const SelfSearch&) override {}
    void Paused(const SelfSearch&) override {}
    int AskOffer(const std::vector<std::string>&, int) override { return 1; }
    bool ShowPreview(const SelfSearch&) override { return false; }
    void RequestClose() override {}
};

Bitmap Noise(int w, int h)
{
    Bitmap b(w, h, tPixelFormat::pf8bit);
    std::mt19937 random(42);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.row(y)[x] = static_cast<uint8_t>(random() % 256);
    return b;
}

void FullSearch51x51(benchmark::State& state, bool nearColours)
{
    const Bitmap target = Noise(200, 200);
    Bitmap band(50, 50, tPixelFormat::pf8bit);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            band.row(y)[x] = target.row(90 + y)[95 + x];
    tSearchArea area;
    area.minCentreX = area.minCentreY = 75;
    area.maxCentreX = area.maxCentreY = 125;
    area.startWindow = {100 - 25, 100 - 25};
    area.positionCount = 51 * 51;
    tSearchSettings settings; // continueSearch 0: the whole area, as the batch default does
    settings.nearColours = nearColours;
    settings.checkAmbiguity = true;
    SilentHost host;
    int64_t comparisons = 0;
    for (auto _ : state) {
        SelfSearch search(target, band, area, settings, host);
        search.RunSearch(false);
        benchmark::DoNotOptimize(search.bestWindow());
        comparisons += search.comparisons() * 50 * 50;
    }
    state.counters["pixel_comparisons_per_s"] = benchmark::Counter(double(comparisons), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(FullSearch51x51, palette_indices, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FullSearch51x51, near_colours, true)->Unit(benchmark::kMicrosecond);


// The 2601 windows of the search above counted by one kernel, without the search around them.
void KernelOver51x51(benchmark::State& state, tCountKernel kernel, bool nearColours)
{
    const Bitmap target = Noise(200, 200);
    Bitmap band(50, 50, tPixelFormat::pf8bit);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            band.row(y)[x] = target.row(90 + y)[95 + x];
    const tColourPlanes targetPlanes = ColourPlanesOf(target);
    const tColourPlanes bandPlanes = ColourPlanesOf(band);
    int64_t comparisons = 0;
    for (auto _ : state) {
        int64_t hits = 0;
        for (int y = 50; y <= 100; ++y)
            for (int x = 50; x <= 100; ++x)
                hits += nearColours ? CountNearHits(band, bandPlanes, target, targetPlanes, {x, y}, 1, kernel)
                                    : CountHits(band, target, {x, y}, 1, kernel);
        benchmark::DoNotOptimize(hits);
        comparisons += 51 * 51 * 50 * 50;
    }
    state.counters["pixel_comparisons_per_s"] = benchmark::Counter(double(comparisons), benchmark::Counter::kIsRate);
}

[[maybe_unused]] const bool kernelsRegistered = [] {
    for (const tCountKernel kernel : CountKernelsAvailable())
        for (const bool nearColours : {false, true})
            benchmark::RegisterBenchmark((std::string("Kernel51x51/") + (nearColours ? "near_colours/" : "palette_indices/") +
                                          CountKernelName(kernel)).c_str(),
                                         KernelOver51x51, kernel, nearColours)
                ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
