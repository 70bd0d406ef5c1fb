/*
 * Turns a tMapView into zoom and scroll-bar figures, keeping nothing between calls. Bar maxima
 * come from confining a copy of the view pushed to the highest offsets, so they match exactly what
 * ConfineView allows. The view is laid out with and without each bar until the set of bars
 * settles.
 */
#include "viewer/ViewerZoom.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace {

int RoundToInt(double value)
{
    // Results beyond the int range are clamped to INT_MIN or INT_MAX rather than cast directly.
    return static_cast<int>(std::clamp<long long>(RoundHalfEven(value), INT_MIN, INT_MAX));
}

// Half the view's extent in image pixels, as the view itself rounds it when it centres.
int HalfExtent(int viewExtent, double magnification)
{
    // For example, an 801-pixel view at magnification 2 gives 200.25, which rounds to 200.
    return RoundToInt(viewExtent / magnification / 2);
}

// The highest offset the view takes on each axis: what confining leaves of offsets beyond every map,
// so a bar's end is exactly the view's end, however the view rounds.
tPoint HighestOffsets(tMapView view)
{
    // INT_MAX asks for an offset past any map, and ConfineView pulls it back to the largest offset
    // it allows.
    view.offsetX = view.offsetY = INT_MAX;
    ConfineView(view);
    return {view.offsetX, view.offsetY};
}

tViewerScrollBar BarFor(int offset, int highestOffset, int viewExtent, double magnification)
{
    tViewerScrollBar bar;
    bar.maximum = std::max(highestOffset, 0);
    // A maximum below 1 means the view cannot move on this axis, so the bar is hidden and its
    // position is 0.
    bar.shown = bar.maximum >= 1;
    bar.position = bar.shown ? std::clamp(offset, 0, bar.maximum) : 0;
    // This is truncated, capped at INT_MAX and at least 1. For example, 500 control pixels at
    // magnification 3 give 166.
    bar.pageStep = std::max(1, static_cast<int>(std::min<double>(viewExtent / magnification, INT_MAX)));
    return bar;
}

} // namespace

double ZoomStep()
{
    static const double step = std::sqrt(1.4142135623730951);
    return step;
}

int MagnificationPercent(double magnification)
{
    return RoundToInt(magnification * 100);
}

bool ZoomChangesPercent(double current, double wanted)
{
    // NaN is refused before any rounding, so it never counts as a change.
    return !std::isnan(wanted) && MagnificationPercent(wanted) != MagnificationPercent(current);
}

std::optional<double> FitMagnification(int viewWidth, int viewHeight, int mapWidth, int mapHeight)
{
    if (viewWidth <= 0 || viewHeight <= 0 || mapWidth <= 0 || mapHeight <= 0)
        return std::nullopt;
    // For example, a view of 800 x 600 and a map of 4000 x 2000 give min(0.3, 0.2) = 0.2.
    return std::min(static_cast<double>(viewHeight) / mapHeight, static_cast<double>(viewWidth) / mapWidth);
}

std::optional<double> ZoomItemMagnification(std::string_view item)
{
    while (!item.empty() && item.front() == ' ')
        item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ')
        item.remove_suffix(1);
    int percent = 0;
    // from_chars takes a minus sign but no plus sign. The end check rejects trailing text such as
    // "50%", "fit" does not parse, and 0 or negatives give none.
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), percent);
    if (item.empty() || error != std::errc() || end != item.data() + item.size() || percent <= 0)
        return std::nullopt;
    return percent / 100.0;
}

tPoint ViewCentrePixel(const tMapView& view)
{
    return {HalfExtent(view.viewWidth, view.magnification) + view.offsetX,
            HalfExtent(view.viewHeight, view.magnification) + view.offsetY};
}

tViewerScrollBars ScrollBarsFor(const tMapView& area, int barBreadth)
{
    tMapView view = area;
    // Start from the bars needed when the whole area is the view.
    bool across = HighestOffsets(view).x >= 1;
    bool down = HighestOffsets(view).y >= 1;
    // Each bar narrows the room for the other axis; two rounds settle it, as a bar never goes again.
    for (int round = 0; round < 2; ++round) {
        // For example, a map only slightly too wide gets a horizontal bar in round one. That bar
        // takes barBreadth of height, which can make the map too tall and bring the vertical bar
        // in round two.
        view.viewWidth = std::max(0, area.viewWidth - (down ? barBreadth : 0));
        view.viewHeight = std::max(0, area.viewHeight - (across ? barBreadth : 0));
        const tPoint highest = HighestOffsets(view);
        across = highest.x >= 1;
        down = highest.y >= 1;
    }
    // Maxima come from the narrowed view, so each counts the room the other bar has taken.
    const tPoint highest = HighestOffsets(view);
    tViewerScrollBars bars;
    bars.horizontal = BarFor(view.offsetX, highest.x, view.viewWidth, view.magnification);
    bars.vertical = BarFor(view.offsetY, highest.y, view.viewHeight, view.magnification);
    bars.viewWidth = view.viewWidth;
    bars.viewHeight = view.viewHeight;
    return bars;
}

tPoint ScrollTarget(const tMapView& view, const tViewerScrollBars& bars)
{
    const int x = bars.horizontal.shown ? bars.horizontal.position : 0;
    const int y = bars.vertical.shown ? bars.vertical.position : 0;
    // Adding the half extents turns top-left offsets into the centre pixel that CenterOn takes, in
    // the same way ViewCentrePixel rounds.
    return {x + HalfExtent(view.viewWidth, view.magnification), y + HalfExtent(view.viewHeight, view.magnification)};
}
