#pragma once
// The map viewer's arithmetic: its zoom steps and fitted magnification, and how its scroll bars
// stand for the view's offsets. Magnifications are control pixels per image pixel; positions and
// ranges of the bars are image pixels.

#include "imaging/PointRect.h"
#include "viewer/ViewGeometry.h"

#include <optional>
#include <string_view>

// The factor of one "&Plus" or "&Minus" step: the fourth root of 2, so four steps double or halve
// the magnification (about 1.189207).
double ZoomStep();

// The magnification as the whole percent the viewer shows (halves to the even neighbour).
int MagnificationPercent(double magnification);

// True when zooming to `wanted` would change the shown percentage; a zoom that would not is left
// undone, so fitting again and again never makes the view creep.
bool ZoomChangesPercent(double current, double wanted);

// The magnification at which the whole map shows in the view: the smaller of the two ratios view
// extent / map extent. None for an empty map or a view without size (the window not laid out yet).
std::optional<double> FitMagnification(int viewWidth, int viewHeight, int mapWidth, int mapHeight);

// An item of the zoom group ("10", "250", "fit"): its number / 100, or none when it is no number.
std::optional<double> ZoomItemMagnification(std::string_view item);

// The image pixel at the middle of the control, which a zoom keeps there.
tPoint ViewCentrePixel(const tMapView& view);

// One scroll bar of the viewer. While shown, its position is the view's offset on that axis and its
// range 0 .. maximum is every offset the view can take: maximum is the highest offset confining
// allows, Round(map extent - view extent / magnification). A bar is shown only when the view can move
// along its axis at all, that is when maximum >= 1.
struct tViewerScrollBar {
    bool shown = false;
    int maximum = 0;
    int position = 0;  // the offset, limited to 0 .. maximum
    int pageStep = 1;  // the view's extent in whole image pixels
    friend bool operator==(const tViewerScrollBar&, const tViewerScrollBar&) = default;
};

struct tViewerScrollBars {
    tViewerScrollBar horizontal, vertical;
    int viewWidth = 0, viewHeight = 0; // control pixels left to the view beside the bars shown
};

// The bars for a view whose viewWidth and viewHeight are the whole map area, the room the view has
// with no bar shown; each bar shown takes `barBreadth` control pixels from it. A bar is shown only
// when the map does not fit beside the bars that are needed anyway, so a map that fits the area
// never gets bars, and a bar that is needed can bring the other one.
tViewerScrollBars ScrollBarsFor(const tMapView& area, int barBreadth);

// The image pixel to centre on so that the view's offsets become the bar positions; a hidden bar
// stands for offset 0 on its axis. `view` is the view as it is laid out beside the bars.
tPoint ScrollTarget(const tMapView& view, const tViewerScrollBars& bars);
