// Throughput of the image toolkit in megapixels per second ("MP/s" column): decoding and encoding
// each file type, pixel-format conversion, rotation, area-averaging resize and brightness shift, all
// on one generated map-like picture of 2048 x 1536 pixels.

#include "imaging/BitmapGeometry.h"
#include "imaging/BmpFile.h"
#include "imaging/JpegFile.h"
#include "imaging/PixelConversion.h"
#include "imaging/PngFile.h"
#include "imaging/TiffFile.h"

#include "MapLikeImage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Each run covers 2048 x 1536 = 3,145,728 pixels, so one iteration counts as about 3.15 megapixels
// in the MP/s column.
constexpr int kWidth = 2048, kHeight = 1536;

// The picture is built once, on the first call; every later call and every benchmark gets that
// same bitmap.
const Bitmap& Picture()
{
    static const Bitmap picture = MapLikeImage(kWidth, kHeight);
    return picture;
}

// The folder for the benchmark's files; removed when the program ends.
const std::string& Folder()
{
    struct Holder {
        std::string path;
        Holder()
        {
            // mkdtemp replaces the trailing XXXXXX in the buffer itself, which is why the pattern
            // string is passed as writable data and then used as the path.
            std::string pattern = (std::filesystem::temp_directory_path() / "korvath-bench-XXXXXX").string();
            path = ::mkdtemp(pattern.data()) ? pattern : std::string(".");
        }
        ~Holder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    // The static holder is made on the first call, and its destructor runs at program exit,
    // removing the folder and every file the benchmarks wrote into it.
    static const Holder holder;
    return holder.path;
}

// kIsIterationInvariantRate multiplies the value by the iteration count and divides by the elapsed
// time, giving megapixels per second: 3.1457 MP over 100 iterations in 2 s reports about 157 MP/s.
void Report(benchmark::State& state, const Bitmap& bitmap)
{
    state.counters["MP/s"] = benchmark::Counter(static_cast<double>(bitmap.width()) * bitmap.height() / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void BM_JpegDecode(benchmark::State& state)
{
    // The file is written once before the timed loop, so only decoding is measured; the same
    // bitmap pointer is filled again on each iteration.
    const std::string path = Folder() + "/d.jpg";
    SaveJpegImage(path, Picture(), 85);
    std::unique_ptr<Bitmap> bitmap;
    for (auto _ : state)
        LoadJpegImage(path, bitmap);
    Report(state, Picture());
}

void BM_JpegEncode(benchmark::State& state)
{
    // Each iteration overwrites the same file, so the time includes writing it to disk as well as
    // encoding.
    for (auto _ : state)
        SaveJpegImage(Folder() + "/e.jpg", Picture(), 85);
    Report(state, Picture());
}

void BM_PngDecode(benchmark::State& state)
{
    const std::string path = Folder() + "/d.png";
    SavePngImage(path, Picture(), 50);
    std::unique_ptr<Bitmap> bitmap;
    for (auto _ : state)
        LoadPngImage(path, bitmap);
    Report(state, Picture());
}

void BM_PngEncode(benchmark::State& state)
{
    for (auto _ : state)
        SavePngImage(Folder() + "/e.png", Picture(), 50);
    Report(state, Picture());
}

void BM_TiffDecode(benchmark::State& state)
{
    const std::string path = Folder() + "/d.tif";
    SaveTiffImage(path, Picture());
    std::unique_ptr<Bitmap> bitmap;
    for (auto _ : state)
        LoadTiffImage(path, bitmap);
    Report(state, Picture());
}

void BM_TiffEncode(benchmark::State& state)
{
    for (auto _ : state)
        SaveTiffImage(Folder() + "/e.tif", Picture());
    Report(state, Picture());
}

void BM_BmpDecode(benchmark::State& state)
{
    const std::string path = Folder() + "/d.bmp";
    SaveBmpImage(path, Picture());
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadBmpImage(path));
    Report(state, Picture());
}

void BM_Convert24To8(benchmark::State& state)
{
    // DoNotOptimize keeps the returned bitmap, so the conversion cannot be dropped as unused.
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertedBitmap(Picture(), tPixelFormat::pf8bit));
    Report(state, Picture());
}

void BM_Convert8To24(benchmark::State& state)
{
    // The 8-bit copy is made before the loop, so only the conversion back to 24 bits is timed.
    const Bitmap eight = ConvertedBitmap(Picture(), tPixelFormat::pf8bit);
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertedBitmap(eight, tPixelFormat::pf24bit));
    Report(state, eight);
}

void BM_Rotate30(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(RotatedCopy(Picture(), MakeColour(255, 255, 255), 30));
    Report(state, Picture());
}

void BM_ResizeHalf(benchmark::State& state)
{
    std::unique_ptr<Bitmap> half;
    // The output is 1024 x 768, but the rate is counted on the source's pixels, the ones actually
    // read.
    for (auto _ : state)
        ResizeBitmap(&Picture(), half, kWidth / 2, kHeight / 2);
    Report(state, Picture());
}

void BM_ShiftBrightness(benchmark::State& state)
{
    // This works on a copy, so the shared picture stays unchanged for the other benchmarks; the
    // shift alternates between +20 and -20 with the iteration's parity, so it does not keep
    // pushing in one direction.
    Bitmap bitmap = Picture();
    for (auto _ : state)
        ShiftBrightness(bitmap, (state.iterations() & 1) ? 20 : -20);
    Report(state, bitmap);
}

} // namespace

// The unit sets only the time columns; the MP/s counter stays a rate per second.
BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert24To8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Convert8To24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rotate30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftBrightness)->Unit(benchmark::kMillisecond);
// This supplies main(), which parses the library's command-line flags and runs every benchmark
// registered above.
BENCHMARK_MAIN();
