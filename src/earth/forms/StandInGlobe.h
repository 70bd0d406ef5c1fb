#pragma once
// The program's own globe behind the globe contract. Connecting finds the globe's main window or
// opens it; every operation then answers from that window's engine. Once the window has closed the
// main window handle reads 0 and every other operation fails, as with a globe application that quit.

#include "earth/GlobeContract.h"

#include <QPointer>

#include <memory>
#include <string>

class GlobeEngine;
class TfGlobe;

class StandInGlobe final : public GlobeApplication {
public:
    explicit StandInGlobe(TfGlobe* window);

    // The version and edition the stand-in reports.
    static constexpr int kVersionMajor = 7;
    static constexpr int kVersionMinor = 1;
    static constexpr int kVersionBuild = 2600;
    static constexpr std::uint8_t kAppType = 1;

    int VersionMajor() const override { return kVersionMajor; }
    int VersionMinor() const override { return kVersionMinor; }
    int VersionBuild() const override { return kVersionBuild; }
    std::uint8_t VersionAppType() const override { return kAppType; }
    int IsInitialized() const override;
    int IsOnline() const override;
    tWindowHandle GetMainHwnd() const override;
    tWindowHandle GetRenderHwnd() const override;
    tCameraInfo GetCamera(int considerTerrain) const override;
    void SetCamera(const tCameraInfo& camera, double speed) override;
    tViewExtents ViewExtents() const override;
    int StreamingProgressPercentage() const override;
    tPointOnTerrain GetPointOnTerrainFromScreenCoords(double x, double y) const override;
    std::shared_ptr<GlobeFeature> GetFeatureByName(const std::string& name) override;

private:
    // The window's engine; throws KorvathError once the window has closed.
    GlobeEngine& Engine() const;

    QPointer<TfGlobe> window_;
};

// Connects to the globe window of this process, opening it (with its settings from `settingsPath`)
// when none is open.
class StandInGlobeConnector final : public GlobeConnector {
public:
    explicit StandInGlobeConnector(std::string settingsPath) : settingsPath_(std::move(settingsPath)) {}
    std::shared_ptr<GlobeApplication> Connect() override;

private:
    std::string settingsPath_;
};

// The open globe window, or null.
TfGlobe* GlobeWindow();
// Shows the globe window, opening it first when needed.
TfGlobe* ShowGlobeWindow(const std::string& settingsPath);
