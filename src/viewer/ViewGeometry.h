#pragma once
// Where the map view looks: the arithmetic behind scrolling, zooming and converting between control
// pixels and image pixels, kept apart from the widget so it can be checked without a display.
//
// Invariants: 0.1 <= magnification <= 10. A confined view keeps
// 0 <= offsetX <= max(0, Round(mapWidth - viewWidth / magnification)), likewise in y; a zoom window
// may leave the view unconfined (it centres the window even where that shows background).

#include "imaging/PointRect.h"

constexpr double kMinMagnification = 0.1;
constexpr double kMaxMagnification = 10.0;

// Rounds to the nearest integer, halves to the even neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2).
long long RoundHalfEven(double value);

struct tMapView {
    int mapWidth = 0, mapHeight = 0;   // image pixels
    int viewWidth = 0, viewHeight = 0; // control pixels
    double magnification = 1.0;        // control pixels per image pixel
    int offsetX = 0, offsetY = 0;      // image pixel at the control's top-left corner
};

// The magnification limited to 0.1 .. 10; a value that is not a number leaves `current` in force.
double ClampMagnification(double magnification, double current);

// The image pixel whose top-left corner lies nearest the control pixel, and back: image pixel x shows
// in control columns [Round((x - offsetX) * m), Round((x + 1 - offsetX) * m)).
tPoint ScreenToMap(const tMapView& view, tPoint screen);
tPoint MapToScreen(const tMapView& view, tPoint map);

// 0 <= x <= viewWidth and 0 <= y <= viewHeight: the edges count as inside.
bool InsideView(const tMapView& view, tPoint screen);

// Keeps the view on the image: each offset at most the map extent less the view's extent in image
// pixels (rounded when limited), then at least 0. An image smaller than the view gets offset 0.
void ConfineView(tMapView& view);

// Puts the image pixel at the middle of the control, then confines.
void CenterView(tMapView& view, tPoint map);

// The offsets after a drag from `anchor` (where the grab started, when the offsets were
// `anchorOffsets`) to `mouse`: the grabbed image point stays under the mouse.
tPoint PannedOffsets(const tMapView& view, tPoint anchor, tPoint anchorOffsets, tPoint mouse);

// Zooms so that the image under the control rectangle from `start` to `release` fills the view: the
// magnification is the larger one at which the whole rectangle still shows, and the rectangle is
// centred. False, with the view unchanged, when the rectangle has no width or height on screen or in
// image pixels.
bool ZoomToWindow(tMapView& view, tPoint start, tPoint release);

// One step of the drag zoom, the mouse having moved from `previous` to `mouse`: moving up by the
// control's height multiplies the magnification by e, moving left by its width divides it by e^0.05.
// The image pixel at the control's centre stays there.
void ZoomDragStep(tMapView& view, tPoint previous, tPoint mouse);
