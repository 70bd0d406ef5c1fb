/*
 * Answers the globe contract by forwarding to a shared GlobeEngine. Camera, extents and
 * screen-to-terrain come from the engine's current state on each call, and the version is fixed.
 * The capture host waits by sleeping and copies pixels out of the engine's frame.
 */
#include "earth/HeadlessGlobe.h"

#include "earth/GlobeEngine.h"
#include "earth/TerrainFeature.h"
#include "imaging/PixelConversion.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

// The version of the program's own globe, whatever shows it.
constexpr int kMajor = 7, kMinor = 1, kBuild = 2600;
constexpr std::uint8_t kAppType = 1;

} // namespace

HeadlessGlobe::HeadlessGlobe(std::shared_ptr<GlobeEngine> engine) : engine_(std::move(engine)) {}

int HeadlessGlobe::VersionMajor() const { return kMajor; }
int HeadlessGlobe::VersionMinor() const { return kMinor; }
int HeadlessGlobe::VersionBuild() const { return kBuild; }
std::uint8_t HeadlessGlobe::VersionAppType() const { return kAppType; }
// considerTerrain is ignored. The camera returned is the engine's at this moment, so it can be a
// camera mid-flight.
tCameraInfo HeadlessGlobe::GetCamera(int) const { return engine_->Camera(); }
// The speed is passed on unchanged; the engine's flight decides whether to fly or to jump.
void HeadlessGlobe::SetCamera(const tCameraInfo& camera, double speed) { engine_->FlyTo(camera, speed); }
// The geometry is built anew on each call, so two calls made during a flight can give different
// extents.
tViewExtents HeadlessGlobe::ViewExtents() const { return engine_->Geometry().Extents(); }
int HeadlessGlobe::StreamingProgressPercentage() const { return engine_->StreamingPercent(); }
tPointOnTerrain HeadlessGlobe::GetPointOnTerrainFromScreenCoords(double x, double y) const
{
    return engine_->Geometry().ScreenToTerrain(x, y);
}
std::shared_ptr<GlobeFeature> HeadlessGlobe::GetFeatureByName(const std::string& name)
{
    // Only "Terrain" names a feature, and any other name gives null. Each call makes a new
    // TerrainFeature over the same engine.
    return name == "Terrain" ? std::make_shared<TerrainFeature>(engine_) : nullptr;
}

HeadlessCaptureHost::HeadlessCaptureHost(const GlobeEngine& engine, double waitScale, std::function<void(int, int)> progress)
    : engine_(engine), waitScale_(std::max(0.0, waitScale)), progress_(std::move(progress))
{
}

void HeadlessCaptureHost::Wait(int milliseconds)
{
    // 500 ms at scale 0.1 sleeps 50 ms. Anything that scales below 1 ms, including every wait at
    // scale 0, does not sleep at all.
    const double scaled = milliseconds * waitScale_;
    if (scaled >= 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long long>(std::lround(scaled))));
}

void HeadlessCaptureHost::Poll(int milliseconds)
{
    // Unlike Wait, a poll is not scaled.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool HeadlessCaptureHost::TileStarting(int row, int col)
{
    if (progress_)
        progress_(row, col);
    // Always true, so the host never holds back a tile.
    return true;
}

void HeadlessCaptureHost::GrabView(Bitmap& view)
{
    engine_.ReadFrame([&](const Bitmap& frame) {
        // Copies only the overlap of the two sizes, converting each BGR row into the view's format
        // while the engine keeps its workers off the frame.
        const int w = std::min(view.width(), frame.width()), h = std::min(view.height(), frame.height());
        for (int y = 0; y < h; ++y)
            RowFromBgr24(frame.row(y), view.format(), view.row(y), w);
    });
}
