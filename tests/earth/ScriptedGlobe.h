#pragma once
// A globe for tests of the capture: a flat world in which a view pixel spans range / 10^7 degrees of
// latitude and longitude, the camera arrives at once, streaming follows a script, and a host grabs
// views painted by a colour rule of the test's choice.

#include "earth/CaptureHost.h"
#include "earth/GlobeContract.h"
#include "imaging/Bitmap.h"
#include "platform/KorvathError.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class ScriptedGlobe final : public GlobeApplication {
public:
    ScriptedGlobe(int viewWidth, int viewHeight) : width_(viewWidth), height_(viewHeight) {}

    static constexpr double kDegreesPerRangePerPixel = 1e-7;
    double DegreesPerPixel() const { return camera_.range * kDegreesPerRangePerPixel; }

    // Percentages StreamingProgressPercentage returns in turn after each camera move (the last one
    // repeats); empty: always 100.
    std::vector<int> streaming;
    // The number of camera moves after which every operation fails as if the globe had closed.
    int closesAfterMoves = -1;
    int moves = 0;
    std::vector<tCameraInfo> setCameras;

    int VersionMajor() const override { return 7; }
    int VersionMinor() const override { return 0; }
    int VersionBuild() const override { return 1; }
    std::uint8_t VersionAppType() const override { return 1; }
    int IsInitialized() const override { return 1; }
    int IsOnline() const override { return 1; }
    tWindowHandle GetMainHwnd() const override { return Closed() ? 0 : 1; }
    tWindowHandle GetRenderHwnd() const override { return 2; }
    tCameraInfo GetCamera(int) const override
    {
        Check();
        return camera_;
    }
    void SetCamera(const tCameraInfo& camera, double) override
    {
        Check();
        camera_ = camera;
        setCameras.push_back(camera);
        ++moves;
        streamIndex_ = 0;
    }
    tViewExtents ViewExtents() const override
    {
        Check();
        const double d = DegreesPerPixel();
        return {camera_.focusPointLatitude + d * height_ / 2, camera_.focusPointLatitude - d * height_ / 2,
                camera_.focusPointLongitude + d * width_ / 2, camera_.focusPointLongitude - d * width_ / 2};
    }
    int StreamingProgressPercentage() const override
    {
        Check();
        if (streaming.empty())
            return 100;
        const std::size_t i = std::min(streamIndex_++, streaming.size() - 1);
        return streaming[i];
    }
    tPointOnTerrain GetPointOnTerrainFromScreenCoords(double x, double y) const override
    {
        Check();
        const double d = DegreesPerPixel();
        return {camera_.focusPointLatitude + y * d * height_ / 2, camera_.focusPointLongitude + x * d * width_ / 2, 12.7};
    }
    std::shared_ptr<GlobeFeature> GetFeatureByName(const std::string&) override { return nullptr; }

    // Latitude and longitude of the centre of view pixel (i, j) for the camera as it is.
    std::pair<double, double> PixelCentre(int i, int j) const
    {
        const double d = DegreesPerPixel();
        return {camera_.focusPointLatitude - (j + 0.5 - height_ / 2.0) * d, camera_.focusPointLongitude + (i + 0.5 - width_ / 2.0) * d};
    }

private:
    bool Closed() const { return closesAfterMoves >= 0 && moves > closesAfterMoves; }
    void Check() const
    {
        if (Closed())
            throw KorvathError("The globe has closed");
    }

    int width_, height_;
    tCameraInfo camera_{0, 0, 0, 1, 5000, 0, 0};
    mutable std::size_t streamIndex_ = 0;
};

// A host that waits for nothing, records what the run asked, breaks where the test says and paints
// grabs by `colour` (latitude, longitude of the pixel centre).
class ScriptedHost final : public CaptureHost {
public:
    ScriptedHost(ScriptedGlobe& globe, std::function<Colour(double, double)> colour) : globe_(globe), colour_(std::move(colour)) {}

    int waitedMs = 0;
    int streamingCalls = 0;
    int streamingBreakAfter = -1; // StreamingProgress answers false at this call of a wait
    std::pair<int, int> breakBeforeGrab{0, 0}; // the tile whose grab a break prevents
    std::vector<std::pair<int, int>> tilesStarted;
    int grabs = 0;

    void Wait(int milliseconds) override { waitedMs += milliseconds; }
    void Poll(int) override {}
    bool TileStarting(int row, int col) override
    {
        tilesStarted.emplace_back(row, col);
        return true;
    }
    bool ContinueScan() override { return tilesStarted.back() != breakBeforeGrab; }
    void ShowStreaming(bool visible) override
    {
        if (visible)
            callsThisWait_ = 0;
    }
    bool StreamingProgress(int) override
    {
        ++streamingCalls;
        return ++callsThisWait_ != streamingBreakAfter;
    }
    void GrabView(Bitmap& view) override
    {
        ++grabs;
        for (int j = 0; j < view.height(); ++j)
            for (int i = 0; i < view.width(); ++i) {
                const auto [lat, lon] = globe_.PixelCentre(i, j);
                view.setPixelColour(i, j, colour_(lat, lon));
            }
    }

private:
    ScriptedGlobe& globe_;
    std::function<Colour(double, double)> colour_;
    int callsThisWait_ = 0;
};
