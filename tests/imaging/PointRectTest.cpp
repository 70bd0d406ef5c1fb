/*
 * Checks the geometry helpers in PointRect: line angles, hit tests on a rectangle's edges and the
 * cursor chosen for an edge. It also covers the small point, rectangle and integer routines. y
 * grows downward throughout, which is why the angle signs look mirrored against ordinary maths.
 */
#include "imaging/PointRect.h"

#include <gtest/gtest.h>

TEST(LineAngle, SignsAgainstTheHorizontalAndTheVertical)
{
    // With horizontal true, a line falling on screen has a negative angle whichever end comes
    // first, e.g. (100,100)->(0,0) gives -45. A vertical line gives +90 going down and -90 going
    // up. With horizontal false, the angle is measured from the vertical. Equal points give 0.
    const struct {
        tPoint p1, p2;
        bool horizontal;
        double degrees;
    } cases[] = {
        {{0, 0}, {100, 100}, true, -45},  {{0, 100}, {100, 0}, true, 45},   {{0, 0}, {0, 50}, true, 90},
        {{0, 50}, {0, 0}, true, -90},     {{100, 100}, {0, 0}, true, -45},  {{5, 5}, {5, 5}, true, 0},
        {{0, 0}, {50, 0}, true, 0},       {{0, 0}, {100, 100}, false, 45}, {{100, 0}, {0, 100}, false, -45},
        {{0, 100}, {100, 0}, false, -45}, {{0, 0}, {50, 0}, false, 90},     {{50, 0}, {0, 0}, false, -90},
        {{3, 3}, {3, 3}, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(LineAngle(c.p1, c.p2, c.horizontal), c.degrees, 1e-9)
            << c.p1.x << "," << c.p1.y << " -> " << c.p2.x << "," << c.p2.y << (c.horizontal ? " h" : " v");
    // atan(10 / 100) is 5.7106 degrees. It is negative because the line falls as y grows.
    EXPECT_NEAR(LineAngle({0, 0}, {100, 10}, true), -5.710593137499643, 1e-9);
}

TEST(EdgeHit, TwoPixelsCountThreeDoNot)
{
    // A point within two pixels of an edge, inside or outside, is a hit: x 98 hits the left edge
    // at 100, but 97 does not. Near a corner both components are set, as for (101,149). The
    // direction is zeroed on a miss, which the {9,9} preset makes visible.
    const tRect rect{100, 100, 200, 150};
    const struct {
        tPoint point;
        bool hit;
        tPoint direction;
    } cases[] = {
        {{98, 120}, true, {-1, 0}},  {{97, 120}, false, {0, 0}}, {{202, 120}, true, {1, 0}},
        {{150, 98}, true, {0, -1}},  {{150, 152}, true, {0, 1}}, {{150, 153}, false, {0, 0}},
        {{101, 149}, true, {-1, 1}}, {{150, 125}, false, {0, 0}},
    };
    for (const auto& c : cases) {
        tPoint direction{9, 9};
        EXPECT_EQ(EdgeHit(c.point, rect, direction), c.hit) << c.point.x << "," << c.point.y;
        EXPECT_EQ(direction, c.direction) << c.point.x << "," << c.point.y;
    }
    // A rectangle narrower than the catch distance prefers the left edge.
    tPoint direction;
    // x 1 lies within two pixels of both the left edge 0 and the right edge 2.
    EdgeHit({1, 50}, {0, 0, 2, 100}, direction);
    EXPECT_EQ(direction.x, -1);
}

TEST(EdgeHit, CursorKindFollowsTheDirection)
{
    // A zero direction means Move. Diagonals with equal signs map to one sizing cursor, and those
    // with opposite signs to the other.
    EXPECT_EQ(EdgeCursorKind({0, 0}), tEdgeCursor::Move);
    EXPECT_EQ(EdgeCursorKind({-1, 0}), tEdgeCursor::SizeLeftRight);
    EXPECT_EQ(EdgeCursorKind({0, 1}), tEdgeCursor::SizeUpDown);
    EXPECT_EQ(EdgeCursorKind({-1, -1}), tEdgeCursor::SizeTopLeftBottomRight);
    EXPECT_EQ(EdgeCursorKind({1, 1}), tEdgeCursor::SizeTopLeftBottomRight);
    EXPECT_EQ(EdgeCursorKind({1, -1}), tEdgeCursor::SizeTopRightBottomLeft);
}

TEST(PointRect, SmallRoutines)
{
    // The right and bottom edges count as inside: (10,20) is in {0,0,10,20}.
    EXPECT_TRUE(PointInRect({10, 20}, {0, 0, 10, 20}));
    EXPECT_FALSE(PointInRect({11, 20}, {0, 0, 10, 20}));
    EXPECT_EQ(ShiftPoint({1, 2}, 3, -4), (tPoint{4, -2}));
    EXPECT_EQ(ShiftRect({1, 2, 3, 4}, -1, 1), (tRect{0, 3, 2, 5}));

    tRect rect{50, 60, 0, 0};
    tPoint point{10, 80};
    // NormalizeRect swaps each coordinate between the rectangle's top-left and the point only
    // where the point is smaller: x 10 < 50 is swapped, y 80 > 60 is kept.
    NormalizeRect(rect, point);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 60);
    EXPECT_EQ(point, (tPoint{50, 80}));

    int a = 5, b = 3;
    // true puts the smaller value first, false the larger.
    OrderPair(a, b, true);
    EXPECT_EQ(a, 3);
    OrderPair(a, b, false);
    EXPECT_EQ(a, 5);
    int v = -4;
    ClampInt(v, 0, 10);
    EXPECT_EQ(v, 0);
    v = 11;
    ClampInt(v, 0, 10);
    EXPECT_EQ(v, 10);
}
