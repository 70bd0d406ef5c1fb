#pragma once
// The capture run against the globe contract: the camera moves and their waits, the measurement of
// the tiles' coordinates in the map view, and the scan that grabs every tile into the result and
// measures the nine calibration records. The capture window and the batch command run these same
// routines; only their hosts differ.

#include "earth/CaptureHost.h"
#include "earth/CaptureLayout.h"
#include "earth/GlobeContract.h"
#include "imaging/Bitmap.h"
#include "viewer/CalibrationPoints.h"

#include <array>

// The terrain under view pixel (x, y) of a view of viewWidth x viewHeight (continuous pixels: (0, 0)
// the top-left corner); the altitude in whole metres.
tPointOnTerrain ViewPointToLatLon(const GlobeApplication& globe, double x, double y, int viewWidth, int viewHeight);

// The current camera looking straight down, north up, at (lat, lon) from `range` metres.
tCameraInfo CameraAt(const GlobeApplication& globe, double lat, double lon, double range);

// Polls the globe until its camera has come to rest at `target` (range within half a metre, focus
// within a millionth of a degree) or `timeoutMs` of polling have passed; true when it arrived.
bool WaitForCamera(const GlobeApplication& globe, CaptureHost& host, const tCameraInfo& target, int timeoutMs = 10000);

struct tMoveOptions {
    int pauseAfterMove = 2000;  // milliseconds
    bool streamingWait = true;  // wait until the view has streamed to 100 %
    double flightSpeed = 1.0;   // the contract's speed; 5 and more jump
};

// Flies the camera to (lat, lon) at `range` metres and waits: 1000 ms before the move, the pause
// after it, until the camera has arrived, and with the streaming wait until the view has streamed
// (no time limit; the host's streaming break ends it). Throws KorvathError when the camera does not
// arrive within 10 s of polling (a globe that will not go that close).
void MoveCameraAndWait(GlobeApplication& globe, CaptureHost& host, double lat, double lon, double range,
                       const tMoveOptions& options);

// Measures every tile's latitude and longitude at its camera focus, in the map view that the globe
// shows now (the map altitude, the map centre).
void MeasureTileFocus(const GlobeApplication& globe, tCapturePlan& plan, const tCaptureLayout& layout);

// A new result of the layout's size in `format`, white where no tile will be drawn.
Bitmap NewCaptureResult(const tCaptureLayout& layout, tPixelFormat format);

enum class tScanEnd { Complete, Broken };

// Scans the plan row by row: flies to each tile at the layout's eye altitude, waits, grabs the view
// and draws it at its place in `result`, and measures in it the calibration records that belong to
// the tile (status kCalibSet; the set becomes available once the first is measured). A break stops before the
// next tile or before the grab: what was drawn and measured stays. Errors of the globe are thrown
// as they come; the result keeps the tiles drawn until then.
tScanEnd ScanTiles(GlobeApplication& globe, CaptureHost& host, tCapturePlan& plan, const tCaptureLayout& layout,
                   const tMoveOptions& move, Bitmap& result, tCalibPointSet& records);

// The whole capture without a window: the map view at (centreLat, centreLon) from `mapAltitude`, cut
// into rows x cols tiles of a viewWidth x viewHeight view, scanned into a result of `format`.
struct tCaptureRequest {
    double centreLat = 0, centreLon = 0, mapAltitude = 0;
    int rows = 1, cols = 1, overlap = 10;
    int viewWidth = 0, viewHeight = 0;
    tPixelFormat format = tPixelFormat::pf24bit;
    tMoveOptions move;
    std::uint64_t availableBytes = 0; // memory the result may take; 0 unchecked
};
struct tCaptureOutcome {
    tCapturePlan plan;
    tCaptureLayout layout;
    Bitmap result;
    tCalibPointSet records;
    tScanEnd end = tScanEnd::Broken;
};
tCaptureOutcome RunCapture(GlobeApplication& globe, CaptureHost& host, const tCaptureRequest& request);
