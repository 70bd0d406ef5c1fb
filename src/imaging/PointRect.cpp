/*
 * Helpers for pixel points and rectangles: shifting, containment with the edges included,
 * ordering, clamping, and finding which edge the cursor grabs for resizing. EdgeHit's direction
 * result is what EdgeCursorKind turns into a cursor kind. LineAngle measures how far a line tilts
 * from an axis.
 */
#include "imaging/PointRect.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

tPoint ShiftPoint(tPoint point, int dx, int dy)
{
    return {point.x + dx, point.y + dy};
}

tRect ShiftRect(tRect rect, int dx, int dy)
{
    return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

bool PointInRect(tPoint point, tRect rect)
{
    return rect.left <= point.x && point.x <= rect.right && rect.top <= point.y && point.y <= rect.bottom;
}

void NormalizeRect(tRect& rect, tPoint& point)
{
    // Only Left and Top are compared with the point.
    if (point.x < rect.left)
        std::swap(point.x, rect.left);
    if (point.y < rect.top)
        std::swap(point.y, rect.top);
}

void OrderPair(int& a, int& b, bool ascending)
{
    // Ascending swaps when b < a; descending swaps when a < b.
    if (ascending ? b < a : a < b)
        std::swap(a, b);
}

void ClampInt(int& value, int low, int high)
{
    if (value < low)
        value = low;
    else if (value > high)
        value = high;
}

bool EdgeHit(tPoint point, tRect rect, tPoint& direction)
{
    // The difference is taken in long long so extreme coordinates cannot overflow int. With a
    // tolerance of 2, x = 12 is near a left edge at 10.
    const auto near = [](int a, int b) { return std::abs(static_cast<long long>(a) - b) <= 2; };
    // When a narrow rectangle puts the point near both Left and Right, Left wins; the same holds
    // for Top over Bottom.
    direction.x = near(point.x, rect.left) ? -1 : near(point.x, rect.right) ? 1 : 0;
    direction.y = near(point.y, rect.top) ? -1 : near(point.y, rect.bottom) ? 1 : 0;
    return direction.x != 0 || direction.y != 0;
}

tEdgeCursor EdgeCursorKind(tPoint direction)
{
    if (direction.x == 0 && direction.y == 0)
        return tEdgeCursor::Move;
    if (direction.y == 0)
        return tEdgeCursor::SizeLeftRight;
    if (direction.x == 0)
        return tEdgeCursor::SizeUpDown;
    // Equal signs mean (-1, -1), the top-left corner, or (1, 1), the bottom-right corner.
    return (direction.x > 0) == (direction.y > 0) ? tEdgeCursor::SizeTopLeftBottomRight
                                                  : tEdgeCursor::SizeTopRightBottomLeft;
}

double LineAngle(tPoint p1, tPoint p2, bool horizontal)
{
    if (p1 == p2)
        return 0;
    // Subtracting in double keeps extreme coordinates from overflowing int.
    const double dx = std::abs(static_cast<double>(p2.x) - p1.x);
    const double dy = std::abs(static_cast<double>(p2.y) - p1.y);
    constexpr double toDegrees = 180.0 / std::numbers::pi;
    if (horizontal) {
        if (p1.x == p2.x)
            return p1.y <= p2.y ? 90 : -90;
        // p1 (0, 0) to p2 (10, 10): dx = dy = 10, so the angle is 45. Screen y grows downward, so
        // the line falls to the right and the result is -45.
        const double angle = std::atan(dy / dx) * toDegrees;
        const bool fallsToTheRight = (p1.x < p2.x && p1.y < p2.y) || (p1.x > p2.x && p1.y > p2.y);
        return fallsToTheRight ? -angle : angle;
    }
    // A horizontal line is 90 degrees from the vertical; the sign comes from the direction along
    // x.
    if (p1.y == p2.y)
        return p1.x <= p2.x ? 90 : -90;
    const double angle = std::atan(dx / dy) * toDegrees;
    // p1 (10, 0) to p2 (0, 10): p1 is the upper end and lies to the right, so the result is -45.
    const bool upperEndLeansRight = (p1.x > p2.x && p1.y < p2.y) || (p1.x < p2.x && p1.y > p2.y);
    return upperEndLeansRight ? -angle : angle;
}
