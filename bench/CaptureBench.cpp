// A 5 x 5 capture of the built-in map through the stand-in globe's engine, with every fixed wait
// scaled to 0 and the camera jumping: the time per tile split into move and stream, grab, and
// place-and-measure; then the result against the capture's extent rendered in one view: the largest
// offset of a tile (goal 0 px) and the share of differing pixels.

#include "earth/CaptureCheck.h"
#include "earth/CaptureRun.h"
#include "earth/GlobeEngine.h"
#include "earth/GlobeFlight.h"
#include "earth/HeadlessGlobe.h"
#include "earth/MapSources.h"

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The headless host, timing the phases of each tile.
class TimingHost final : public CaptureHost {
public:
    explicit TimingHost(CaptureHost& inner) : inner_(inner) {}
    double moveMs = 0, grabMs = 0, placeMs = 0;

    void Wait(int ms) override { inner_.Wait(ms); }
    void Poll(int ms) override { inner_.Poll(ms); }
    bool TileStarting(int row, int col) override
    {
        Mark(placeMs); // placing and measuring the tile before
        return inner_.TileStarting(row, col);
    }
    bool ContinueScan() override
    {
        Mark(moveMs);
        return inner_.ContinueScan();
    }
    void ShowStreaming(bool visible) override { inner_.ShowStreaming(visible); }
    bool StreamingProgress(int percent) override { return inner_.StreamingProgress(percent); }
    void GrabView(Bitmap& view) override
    {
        Mark(placeMs);
        inner_.GrabView(view);
        Mark(grabMs);
    }
    void Finish() { Mark(placeMs); }

private:
    void Mark(double& phase)
    {
        const Clock::time_point now = Clock::now();
        if (started_)
            phase += Ms(now - last_);
        started_ = true;
        last_ = now;
    }
    CaptureHost& inner_;
    Clock::time_point last_;
    bool started_ = false;
};

} // namespace

int main()
{
    constexpr int kRows = 5, kCols = 5;
    tCaptureRequest request;
    request.centreLat = 46.5;
    request.centreLon = 8.0;
    request.mapAltitude = 60000;
    request.rows = kRows;
    request.cols = kCols;
    request.viewWidth = 497;
    request.viewHeight = 510;
    request.move.pauseAfterMove = 0;
    request.move.flightSpeed = kJumpSpeed;

    const auto source = OpenMapSource(tGlobeSourceKind::BuiltIn, {});
    tCameraInfo start;
    start.focusPointLatitude = request.centreLat;
    start.focusPointLongitude = request.centreLon;
    start.range = request.mapAltitude;
    auto engine = std::make_shared<GlobeEngine>(source, start, request.viewWidth, request.viewHeight);
    HeadlessGlobe globe(engine);
    HeadlessCaptureHost headless(*engine, 0.0);
    TimingHost host(headless);

    const Clock::time_point begin = Clock::now();
    tCaptureOutcome out = RunCapture(globe, host, request);
    host.Finish();
    const double totalMs = Ms(Clock::now() - begin);

    const Bitmap direct = RenderCaptureExtent(source, request.centreLat, request.centreLon, request.mapAltitude, out.plan, out.layout);
    const tSeamReport seams = CompareWithDirectRender(out.result, direct, out.plan, out.layout);

    const int tiles = kRows * kCols;
    std::printf("capture %d x %d of the built-in map, view %d x %d, result %d x %d, tiles from %.0f m\n", kRows, kCols,
                request.viewWidth, request.viewHeight, out.result.width(), out.result.height(), out.layout.eyeAltitude);
    std::printf("total %.0f ms; per tile %.1f ms: move and stream %.1f, grab %.1f, place and measure %.1f\n", totalMs,
                (host.moveMs + host.grabMs + host.placeMs) / tiles, host.moveMs / tiles, host.grabMs / tiles, host.placeMs / tiles);
    std::printf("seam error (largest tile offset against the direct render): %d px (goal 0); pixels differing: %.4f %%\n",
                seams.maxOffset, 100 * seams.differingShare);
    return 0;
}
