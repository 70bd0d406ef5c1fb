#pragma once
// Points and rectangles in pixels. Rectangles are Left, Top, Right, Bottom; unless a routine says
// otherwise Right and Bottom lie one past the last pixel.

struct tPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const tPoint&, const tPoint&) = default;
};

struct tRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const tRect&, const tRect&) = default;
};

tPoint ShiftPoint(tPoint point, int dx, int dy);
tRect ShiftRect(tRect rect, int dx, int dy);
// Left <= x <= Right and Top <= y <= Bottom: the edges belong to the rectangle here.
bool PointInRect(tPoint point, tRect rect);
// Exchanges point.x with rect.left when it lies left of it, point.y with rect.top when it lies above;
// afterwards (left, top) is the upper left corner and the point the lower right. Right and Bottom are
// not touched.
void NormalizeRect(tRect& rect, tPoint& point);
// Exchanges a and b when they are out of the asked order.
void OrderPair(int& a, int& b, bool ascending);
void ClampInt(int& value, int low, int high);

// Which edges of `rect` lie within 2 pixels of the point: direction.x is -1 near Left, otherwise +1
// near Right, otherwise 0; direction.y likewise with Top and Bottom. True when either is non-zero.
bool EdgeHit(tPoint point, tRect rect, tPoint& direction);

enum class tEdgeCursor { Move, SizeLeftRight, SizeUpDown, SizeTopLeftBottomRight, SizeTopRightBottomLeft };
// The cursor for an EdgeHit direction: (0, 0) move; only x sizing left-right; only y up-down; equal signs
// top-left to bottom-right; opposite signs top-right to bottom-left.
tEdgeCursor EdgeCursorKind(tPoint direction);

// The angle in degrees by which the line p1-p2 deviates from the horizontal (or, with horizontal
// false, from the vertical). A positive result is the clockwise turn on screen that brings the line
// onto that axis: a line falling to the right gives a negative angle against the horizontal.
double LineAngle(tPoint p1, tPoint p2, bool horizontal);
