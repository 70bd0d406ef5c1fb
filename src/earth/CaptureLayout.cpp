/*
 * Turns a capture plan into the pixel geometry of its result. LayoutCapture picks the eye altitude
 * and the scale, sizes the result (one view across for a strip), and places each tile together
 * with the focus its grab must be centred on. CalibrationSites lists nine reference points, and
 * CheckCaptureSize refuses results that are too large by pixel count or by free memory. Failures
 * are thrown as KorvathError.
 */
#include "earth/CaptureLayout.h"

#include "imaging/Bitmap.h"
#include "platform/KorvathError.h"
#include "viewer/MapImageLimit.h"

#include <climits>
#include <cmath>
#include <string>

namespace {

// Throws for negative values, NaN (the comparison is false) and values above INT_MAX. Otherwise it
// truncates towards zero.
int CheckedTrunc(double value)
{
    if (!(value >= 0) || value > INT_MAX)
        throw KorvathError("The map would be too large: %s pixels across", {std::to_string(static_cast<long long>(value))});
    return static_cast<int>(std::trunc(value));
}

} // namespace

tCaptureLayout LayoutCapture(const tCapturePlan& plan, double mapAltitude)
{
    tCaptureLayout layout;
    // A single tile is taken from the map altitude itself, at scale 1.
    const bool single = plan.rows == 1 && plan.cols == 1;
    if (single) {
        layout.eyeAltitude = mapAltitude;
        layout.scale = 1.0;
    } else {
        // The eye altitude is truncated to whole metres, and the scale follows from it. Map 10000
        // m and tile altitude 2500.7 give eye 2500 and scale 4, so a 497 x 510 view becomes a 1988
        // x 2040 result.
        layout.eyeAltitude = std::trunc(plan.tileAltitude);
        if (layout.eyeAltitude < 1)
            throw KorvathError("The images would have to be taken from below 1 m (%s images from %s m)",
                               {std::to_string(plan.rows * plan.cols), std::to_string(static_cast<long long>(mapAltitude))});
        layout.scale = mapAltitude / layout.eyeAltitude;
    }
    const double s = layout.scale;
    layout.resultWidth = CheckedTrunc(plan.viewWidth * s);
    layout.resultHeight = CheckedTrunc(plan.viewHeight * s);
    // A strip keeps one view across: the band of its tiles through the map's middle.
    if (plan.rows == 1 && plan.cols > 1) {
        layout.resultHeight = plan.viewHeight;
        // The origin is set so that the first tile's resultY comes out as half a view height,
        // which is 255 for a view 510 high.
        layout.originY = CheckedTrunc(plan.tiles.front().viewY * s) - plan.viewHeight / 2;
    } else if (plan.cols == 1 && plan.rows > 1) {
        layout.resultWidth = plan.viewWidth;
        layout.originX = CheckedTrunc(plan.tiles.front().viewX * s) - plan.viewWidth / 2;
    }

    layout.tiles.reserve(plan.tiles.size());
    for (const tCaptureTile& tile : plan.tiles) {
        tTilePlacement p;
        // Tile centres are scaled and truncated, then made relative to the origin. left and top
        // lie half a view back, using integer halves, so 497 / 2 = 248.
        p.resultX = CheckedTrunc(tile.viewX * s) - layout.originX;
        p.resultY = CheckedTrunc(tile.viewY * s) - layout.originY;
        p.left = p.resultX - plan.viewWidth / 2;
        p.top = p.resultY - plan.viewHeight / 2;
        // Grab pixel i has its centre at i + 0.5 view pixels, (i + 0.5 - w/2) / s map-view pixels from
        // the focus; it lands on result pixel left + i, whose centre is (origin + left + i + 0.5) / s.
        p.focusX = (layout.originX + p.left + plan.viewWidth / 2.0) / s;
        p.focusY = (layout.originY + p.top + plan.viewHeight / 2.0) / s;
        layout.tiles.push_back(p);
    }
    return layout;
}

// Each of the nine entries holds a number 1 to 9, a result pixel and a row and column counted from
// 1. The pixels are the four corners, the four edge middles and the centre. The middle row and
// column are R/2+1 and C/2+1, so 3 rows give 2 and 4 rows give 3.
std::array<tCalibrationSite, 9> CalibrationSites(int width, int height, int rows, int cols)
{
    const int W = width, H = height, R = rows, C = cols;
    const int mr = R / 2 + 1, mc = C / 2 + 1;
    return {{
        {1, 0, 0, 1, 1},
        {2, W, 0, 1, C},
        {3, 0, H, R, 1},
        {4, W, H, R, C},
        {5, W / 2, 0, 1, mc},
        {6, W / 2, H, R, mc},
        {7, 0, H / 2, mr, 1},
        {8, W, H / 2, mr, C},
        {9, W / 2, H / 2, mr, mc},
    }};
}

// The pixel count is taken in 64 bits and limited by kMaxMapPixels. The memory need is the row
// stride of the format times the height. An availableBytes of 0 skips the memory check. Sizes in
// the message are in MB, shifted right by 20 bits.
void CheckCaptureSize(int width, int height, tPixelFormat format, std::uint64_t availableBytes)
{
    const std::int64_t pixels = std::int64_t{width} * height;
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (pixels > kMaxMapPixels)
        throw KorvathError("The map would have %s pixels, more than the 1,000,000,000 pixels a map may have", {size});
    const std::uint64_t bytes = static_cast<std::uint64_t>(RowStride(width, format)) * static_cast<std::uint64_t>(height);
    if (availableBytes > 0 && bytes > availableBytes)
        throw KorvathError("The map of %s pixels needs %s MB of memory, but only %s MB are free",
                           {size, std::to_string(bytes >> 20), std::to_string(availableBytes >> 20)});
}
