/*
 * Measures how closely a capture made of tiles matches one direct render of the same area.
 * RenderCaptureExtent points a GlobeEngine at the middle of the layout's result area, at a range
 * where one frame of the result's size covers the whole extent, waits for full streaming and
 * copies the frame. CompareWithDirectRender then searches small shifts around each tile's middle
 * for the best alignment and counts exact pixel differences over every pixel some tile covered.
 */
#include "earth/CaptureCheck.h"

#include "earth/GlobeEngine.h"
#include "earth/GlobeViewGeometry.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

Bitmap RenderCaptureExtent(std::shared_ptr<const MapSource> source, double centreLat, double centreLon, double mapAltitude,
                           const tCapturePlan& plan, const tCaptureLayout& layout)
{
    // The geometry of the original map view. s is result pixels per map-view pixel.
    const GlobeViewGeometry map(centreLat, centreLon, mapAltitude, plan.viewWidth, plan.viewHeight);
    const double s = layout.scale;
    const int w = layout.resultWidth, h = layout.resultHeight;
    // Result pixel (x, y) is map-view pixel ((origin + x) / s): the centre of the result is there.
    const tMercatorPoint centre = map.PixelToMercator((layout.originX + w / 2.0) / s, (layout.originY + h / 2.0) / s);
    tCameraInfo camera;
    camera.focusPointLatitude = MercatorVToLatitude(centre.v);
    camera.focusPointLongitude = MercatorUToLongitude(centre.u);
    // The map-view units per pixel divided by s gives units per result pixel. Times h, that is the
    // height in map units the result covers, which is then converted into the camera range through
    // the Mercator constants.
    camera.range = map.unitsPerPixel() / s * h * kMercatorWorldMetres / kMercatorHeightPerRange;
    GlobeEngine engine(std::move(source), camera, w, h);
    // Polls every 5 ms until the engine reports that the view has fully streamed.
    while (engine.StreamingPercent() < 100)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Bitmap direct(w, h, tPixelFormat::pf24bit);
    engine.ReadFrame([&](const Bitmap& frame) {
        // Copies w * 3 bytes of each row separately, so only the 24-bit pixels of the visible
        // width are taken from each frame row.
        for (int y = 0; y < h; ++y)
            std::memcpy(direct.row(y), frame.row(y), static_cast<std::size_t>(w) * 3);
    });
    return direct;
}

namespace {

struct tBox {
    int left, top, right, bottom;
};

// Intersects the box with [0, w) x [0, h). The result can be empty (left >= right or top >=
// bottom), and callers must allow for that.
tBox Clipped(tBox b, int w, int h) { return {std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, w), std::min(b.bottom, h)}; }

// Counts the pixels of box in a whose three bytes are not all equal to the pixel of b shifted by
// (dx, dy). Returns -1 when a shifted row falls outside b's height. Columns are not checked here,
// and the caller keeps them in range with its kReach margin.
long Mismatches(const Bitmap& a, const Bitmap& b, const tBox& box, int dx, int dy)
{
    long count = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        const int by = y + dy;
        if (by < 0 || by >= b.height())
            return -1;
        const std::uint8_t* pa = a.row(y) + box.left * 3;
        const std::uint8_t* pb = b.row(by) + (box.left + dx) * 3;
        for (int x = box.left; x < box.right; ++x, pa += 3, pb += 3)
            count += (pa[0] != pb[0]) | (pa[1] != pb[1]) | (pa[2] != pb[2]);
    }
    return count;
}

} // namespace

tSeamReport CompareWithDirectRender(const Bitmap& result, const Bitmap& direct, const tCapturePlan& plan,
                                    const tCaptureLayout& layout)
{
    // Shifts from -3 to 3 on each axis give 49 alignments tried per tile.
    constexpr int kReach = 3;
    const int w = result.width(), h = result.height();
    tSeamReport report;
    for (const tTilePlacement& tile : layout.tiles) {
        // The tile's middle, kept clear of the shifted reads.
        const tBox box = Clipped({tile.resultX - plan.viewWidth / 4, tile.resultY - plan.viewHeight / 4,
                                  tile.resultX + plan.viewWidth / 4, tile.resultY + plan.viewHeight / 4},
                                 w, h);
        // Moves the box at least kReach pixels in from every edge, so every shifted read stays
        // inside the images. With a view 497 wide, the middle box spans 124 pixels to each side of
        // the tile's centre before the margin is applied.
        const tBox inner{std::max(box.left, kReach), std::max(box.top, kReach), std::min(box.right, w - kReach),
                         std::min(box.bottom, h - kReach)};
        // A tile whose middle is empty after clipping is skipped and does not count towards
        // maxOffset.
        if (inner.left >= inner.right || inner.top >= inner.bottom)
            continue;
        long best = -1;
        int bestOffset = 0;
        for (int dy = -kReach; dy <= kReach; ++dy)
            for (int dx = -kReach; dx <= kReach; ++dx) {
                const long m = Mismatches(result, direct, inner, dx, dy);
                const int offset = std::max(std::abs(dx), std::abs(dy));
                // Keeps the shift with the fewest mismatches. On a tie the smaller offset, taken
                // as the larger of |dx| and |dy|, wins. If (0,0) matches as well as any shift, the
                // offset is 0.
                if (m >= 0 && (best < 0 || m < best || (m == best && offset < bestOffset))) {
                    best = m;
                    bestOffset = offset;
                }
            }
        // The report keeps the worst tile's best offset.
        report.maxOffset = std::max(report.maxOffset, bestOffset);
    }

    // Every pixel some tile drew.
    std::vector<std::uint8_t> drawn(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    // The mask covers each tile's full view rectangle, clipped to the result, so pixels outside
    // every tile are not counted.
    for (const tTilePlacement& tile : layout.tiles) {
        const tBox b = Clipped({tile.left, tile.top, tile.left + plan.viewWidth, tile.top + plan.viewHeight}, w, h);
        for (int y = b.top; y < b.bottom; ++y)
            std::fill_n(drawn.begin() + static_cast<std::ptrdiff_t>(y) * w + b.left, std::max(0, b.right - b.left), 1);
    }
    long total = 0, differing = 0;
    // This count takes no shift: it compares each masked pixel exactly, byte for byte, at the same
    // place in both images.
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* pa = result.row(y);
        const std::uint8_t* pb = direct.row(y);
        const std::uint8_t* mask = drawn.data() + static_cast<std::ptrdiff_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            if (!mask[x])
                continue;
            ++total;
            differing += std::memcmp(pa + 3 * x, pb + 3 * x, 3) != 0;
        }
    }
    // If no pixel was drawn, the share is 0 instead of a division by zero.
    report.differingShare = total > 0 ? static_cast<double>(differing) / total : 0;
    return report;
}
