#pragma once
// The stand-in globe without a window: the contract answered straight from a globe engine, and a
// capture host that grabs the engine's frame. For the batch capture and benchmarks; the engine still
// flies and streams on its own threads, so the capture waits for it exactly as it waits for a window.

#include "earth/CaptureHost.h"
#include "earth/GlobeContract.h"

#include <functional>
#include <memory>

class GlobeEngine;

class HeadlessGlobe final : public GlobeApplication {
public:
    explicit HeadlessGlobe(std::shared_ptr<GlobeEngine> engine);

    GlobeEngine& engine() const { return *engine_; }

    int VersionMajor() const override;
    int VersionMinor() const override;
    int VersionBuild() const override;
    std::uint8_t VersionAppType() const override;
    int IsInitialized() const override { return 1; }
    int IsOnline() const override { return 1; }
    // No windows: fixed tokens that say the globe is there.
    tWindowHandle GetMainHwnd() const override { return 1; }
    tWindowHandle GetRenderHwnd() const override { return 2; }
    tCameraInfo GetCamera(int considerTerrain) const override;
    void SetCamera(const tCameraInfo& camera, double speed) override;
    tViewExtents ViewExtents() const override;
    int StreamingProgressPercentage() const override;
    tPointOnTerrain GetPointOnTerrainFromScreenCoords(double x, double y) const override;
    std::shared_ptr<GlobeFeature> GetFeatureByName(const std::string& name) override;

private:
    std::shared_ptr<GlobeEngine> engine_;
};

// A host without a window: the fixed waits scaled by `waitScale` (0: none), polls that sleep, no
// breaks, grabs from the engine's frame, and each tile reported to `progress` (row, col).
class HeadlessCaptureHost final : public CaptureHost {
public:
    HeadlessCaptureHost(const GlobeEngine& engine, double waitScale, std::function<void(int, int)> progress = {});

    void Wait(int milliseconds) override;
    void Poll(int milliseconds) override;
    bool TileStarting(int row, int col) override;
    bool ContinueScan() override { return true; }
    void ShowStreaming(bool) override {}
    bool StreamingProgress(int) override { return true; }
    void GrabView(Bitmap& view) override;

private:
    const GlobeEngine& engine_;
    double waitScale_;
    std::function<void(int, int)> progress_;
};
