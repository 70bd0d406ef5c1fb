/*
 * RunCapture plans, lays out and size-checks the capture before touching the globe, flies to the
 * map view, measures every tile's focus coordinates there, and then scans. For each tile,
 * ScanTiles flies to the stored latitude and longitude at the layout's eye altitude, grabs the
 * view into a white result at the tile's place, and measures the calibration records that fall in
 * that tile. MeasureTileFocus reads the globe's current view, so it must run while the map view is
 * shown and before ScanTiles. Every wait and poll goes through the host, which can also end the
 * scan.
 */
#include "earth/CaptureRun.h"

#include "imaging/BitmapGeometry.h"
#include "platform/KorvathError.h"

#include <cmath>
#include <string>

tPointOnTerrain ViewPointToLatLon(const GlobeApplication& globe, double x, double y, int viewWidth, int viewHeight)
{
    // Screen coordinates run from -1 to 1 with y upwards: in an 800-pixel-wide view x = 600 gives
    // (600 - 400) * 2 / 800 = 0.5, and y = 0 gives 1.
    const double sx = (x - viewWidth / 2.0) * 2 / viewWidth;
    const double sy = (viewHeight / 2.0 - y) * 2 / viewHeight;
    tPointOnTerrain point = globe.GetPointOnTerrainFromScreenCoords(sx, sy);
    point.altitude = std::trunc(point.altitude);
    return point;
}

tCameraInfo CameraAt(const GlobeApplication& globe, double lat, double lon, double range)
{
    // Starting from the current camera keeps every field that is not set below.
    tCameraInfo camera = globe.GetCamera(0);
    camera.focusPointLatitude = lat;
    camera.focusPointLongitude = lon;
    camera.range = range;
    camera.tilt = 0;
    camera.azimuth = 0;
    return camera;
}

namespace {

bool Arrived(const tCameraInfo& now, const tCameraInfo& target)
{
    double dLon = std::fabs(now.focusPointLongitude - target.focusPointLongitude);
    // Longitudes either side of the ±180° meridian count as near: 179.9999999 and -179.9999999
    // differ by 359.9999998, which is taken as 0.0000002.
    dLon = std::fmin(dLon, std::fabs(360 - dLon));
    return std::fabs(now.range - target.range) <= 0.5 && std::fabs(now.focusPointLatitude - target.focusPointLatitude) <= 1e-6 &&
           dLon <= 1e-6;
}

constexpr int kPollMs = 20;

} // namespace

bool WaitForCamera(const GlobeApplication& globe, CaptureHost& host, const tCameraInfo& target, int timeoutMs)
{
    // The camera is checked before any poll, so one already there costs no wait. With the 10 s
    // default that is 500 polls of 20 ms and one last check.
    for (int waited = 0;; waited += kPollMs) {
        if (Arrived(globe.GetCamera(0), target))
            return true;
        if (waited >= timeoutMs)
            return false;
        host.Poll(kPollMs);
    }
}

void MoveCameraAndWait(GlobeApplication& globe, CaptureHost& host, double lat, double lon, double range,
                       const tMoveOptions& options)
{
    host.Wait(1000);
    const tCameraInfo target = CameraAt(globe, lat, lon, range);
    globe.SetCamera(target, options.flightSpeed);
    host.Wait(options.pauseAfterMove);
    // The pause is meant to cover the flight; a globe that is slower is waited for, so that no tile is
    // grabbed in flight. One that will not go there (beyond its closest range) would give a tile of
    // the wrong scale.
    if (!WaitForCamera(globe, host, target)) {
        const tCameraInfo now = globe.GetCamera(0);
        throw KorvathError("The globe does not go to the camera asked for: %s m above %s, %s (it shows %s m above %s, %s)",
                           {std::to_string(target.range), std::to_string(lat), std::to_string(lon), std::to_string(now.range),
                            std::to_string(now.focusPointLatitude), std::to_string(now.focusPointLongitude)});
    }
    if (!options.streamingWait)
        return;
    host.ShowStreaming(true);
    // This loop ends only when the host refuses to go on or the globe reports 100 %.
    for (;;) {
        const int percent = globe.StreamingProgressPercentage();
        if (!host.StreamingProgress(percent) || percent > 99)
            break;
        host.Poll(200);
    }
    host.ShowStreaming(false);
}

void MeasureTileFocus(const GlobeApplication& globe, tCapturePlan& plan, const tCaptureLayout& layout)
{
    // Index i pairs plan and layout tiles, which share one order; each tile's lat and lon are
    // overwritten.
    for (std::size_t i = 0; i < plan.tiles.size(); ++i) {
        const tTilePlacement& at = layout.tiles[i];
        const tPointOnTerrain point = ViewPointToLatLon(globe, at.focusX, at.focusY, plan.viewWidth, plan.viewHeight);
        plan.tiles[i].lat = point.latitude;
        plan.tiles[i].lon = point.longitude;
    }
}

Bitmap NewCaptureResult(const tCaptureLayout& layout, tPixelFormat format)
{
    Bitmap result(layout.resultWidth, layout.resultHeight, format);
    // Parts that no grab covers stay white.
    result.fill(MakeColour(255, 255, 255));
    return result;
}

tScanEnd ScanTiles(GlobeApplication& globe, CaptureHost& host, tCapturePlan& plan, const tCaptureLayout& layout,
                   const tMoveOptions& move, Bitmap& result, tCalibPointSet& records)
{
    const auto sites = CalibrationSites(result.width(), result.height(), plan.rows, plan.cols);
    // One view-sized buffer is reused for every grab.
    Bitmap view(plan.viewWidth, plan.viewHeight, tPixelFormat::pf24bit);
    for (int r = 1; r <= plan.rows; ++r) {
        for (int c = 1; c <= plan.cols; ++c) {
            if (!host.TileStarting(r, c))
                return tScanEnd::Broken;
            // Row-major: row 2, column 3 of 4 columns is 1 * 4 + 2 = 6.
            const std::size_t index = static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(plan.cols) + static_cast<std::size_t>(c - 1);
            tCaptureTile& tile = plan.tiles[index];
            const tTilePlacement& at = layout.tiles[index];
            // Flies to the coordinates MeasureTileFocus stored; without that call they are still
            // -200, -100.
            MoveCameraAndWait(globe, host, tile.lat, tile.lon, layout.eyeAltitude, move);
            tile.resultX = at.resultX;
            tile.resultY = at.resultY;
            // A break here leaves this tile's result centre set but its grab undrawn.
            if (!host.ContinueScan())
                return tScanEnd::Broken;

            host.Wait(1000);
            host.GrabView(view);
            host.Wait(1000);
            DrawBitmapAt(&view, &result, {at.left, at.top});

            for (const tCalibrationSite& site : sites) {
                if (site.row != r || site.col != c)
                    continue;
                // The record's result pixel minus the grab's corner is its pixel in the view now
                // shown, so the globe measures it from this tile's camera.
                const tPointOnTerrain point =
                    ViewPointToLatLon(globe, site.pixelX - at.left, site.pixelY - at.top, plan.viewWidth, plan.viewHeight);
                // The record number is used directly as the index into points.
                records.points[static_cast<std::size_t>(site.record)] = {point.latitude, point.longitude, site.pixelX, site.pixelY, kCalibSet};
                records.available = true;
            }
        }
    }
    return tScanEnd::Complete;
}

tCaptureOutcome RunCapture(GlobeApplication& globe, CaptureHost& host, const tCaptureRequest& request)
{
    tCaptureOutcome out;
    // Planning, layout and the size check all throw before the globe is moved.
    out.plan = PlanTiles(request.viewWidth, request.viewHeight, request.rows, request.cols, request.overlap, request.mapAltitude);
    out.layout = LayoutCapture(out.plan, request.mapAltitude);
    CheckCaptureSize(out.layout.resultWidth, out.layout.resultHeight, request.format, request.availableBytes);

    const tCameraInfo mapView = CameraAt(globe, request.centreLat, request.centreLon, request.mapAltitude);
    globe.SetCamera(mapView, request.move.flightSpeed);
    host.Wait(1000);
    // Only the 1000 ms wait and the arrival poll happen here; there is no pause or streaming wait
    // before the map view is measured.
    if (!WaitForCamera(globe, host, mapView))
        throw KorvathError("The globe does not go to the map's view (%s m above %s, %s)",
                           {std::to_string(request.mapAltitude), std::to_string(request.centreLat), std::to_string(request.centreLon)});
    MeasureTileFocus(globe, out.plan, out.layout);

    out.result = NewCaptureResult(out.layout, request.format);
    // The outcome is also returned for a broken scan, holding what was drawn and measured so far.
    out.end = ScanTiles(globe, host, out.plan, out.layout, request.move, out.result, out.records);
    return out;
}
