#pragma once
// The contract between the capture windows and a globe application: what the capture code may ask
// of a globe and what it may rely on. The capture code is written against these types alone, so any
// globe that offers them can stand in (the program brings its own, StandInGlobe).
//
// Units: degrees for latitudes and longitudes, metres for ranges and altitudes. Screen coordinates
// run from -1 to 1 across the view: (0, 0) is the view's centre, x grows to the right, y upwards;
// (-1, 1) is the top-left corner of the view's top-left pixel. Every operation may throw
// KorvathError when the globe cannot answer (it has gone, or it refuses); callers handle that.

#include <cstdint>
#include <memory>
#include <string>

// A window of the globe, as the platform's window handle (the address of the window object). 0 is no
// window. The numbers are only compared and handed back to the platform layer, never dereferenced
// by engine code.
using tWindowHandle = std::uintptr_t;

// The camera: where the eye looks and from how far. Tilt and azimuth are written 0 by the capture
// (straight down, north up); focusPointAltitude and altitudeMode pass through as GetCamera gave them.
struct tCameraInfo {
    double focusPointLatitude = 0;  // degrees
    double focusPointLongitude = 0; // degrees
    double focusPointAltitude = 0;  // metres
    int altitudeMode = 1;           // 1: relative to the ground
    double range = 10'000'000;      // metres from the eye to the focus point (the eye altitude)
    double tilt = 0;                // degrees from straight down
    double azimuth = 0;             // degrees from north
};

// The bounds of the current view, degrees.
struct tViewExtents {
    double north = 0, south = 0, east = 0, west = 0;
};

struct tPointOnTerrain {
    double latitude = 0;  // degrees
    double longitude = 0; // degrees
    double altitude = 0;  // metres
};

// A named layer of the globe whose visibility can be read and written.
class GlobeFeature {
public:
    virtual ~GlobeFeature() = default;
    virtual bool Visibility() const = 0;
    virtual void SetVisibility(bool visible) = 0;
};

class GlobeApplication {
public:
    virtual ~GlobeApplication() = default;

    virtual int VersionMajor() const = 0;
    virtual int VersionMinor() const = 0;
    virtual int VersionBuild() const = 0;
    // Edition number 0..6 (see kEditionNames).
    virtual std::uint8_t VersionAppType() const = 0;
    // > 0 means yes.
    virtual int IsInitialized() const = 0;
    virtual int IsOnline() const = 0;

    // The main window; 0 once the globe has closed.
    virtual tWindowHandle GetMainHwnd() const = 0;
    // The window that shows the rendered view.
    virtual tWindowHandle GetRenderHwnd() const = 0;

    // The current camera (considerTerrain 0: the terrain is not considered).
    virtual tCameraInfo GetCamera(int considerTerrain) const = 0;
    // Starts the flight to the camera and returns at once. speed 1.0 is the normal flight; 5.0 and
    // more jump there without flying.
    virtual void SetCamera(const tCameraInfo& camera, double speed) = 0;
    virtual tViewExtents ViewExtents() const = 0;
    // 0..100; 100 only when every pixel of the view shows its final imagery for the camera as it is.
    virtual int StreamingProgressPercentage() const = 0;
    // The terrain under the screen point (x, y in -1..1, see above).
    virtual tPointOnTerrain GetPointOnTerrainFromScreenCoords(double x, double y) const = 0;
    // The layer of that name, or null.
    virtual std::shared_ptr<GlobeFeature> GetFeatureByName(const std::string& name) = 0;
};

// Finds the running globe or starts it; throws KorvathError when no globe can be had.
class GlobeConnector {
public:
    virtual ~GlobeConnector() = default;
    virtual std::shared_ptr<GlobeApplication> Connect() = 0;
};
