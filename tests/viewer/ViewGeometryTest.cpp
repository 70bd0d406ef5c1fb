#include "viewer/ViewGeometry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

tMapView View(int mapW, int mapH, int viewW, int viewH, double m = 1.0, int offX = 0, int offY = 0)
{
    return {mapW, mapH, viewW, viewH, m, offX, offY};
}

// The image pixel at the control's centre, as the map viewer computes it before a zoom.
tPoint CentrePixel(const tMapView& v)
{
    return {static_cast<int>(RoundHalfEven(v.viewWidth / v.magnification / 2)) + v.offsetX,
            static_cast<int>(RoundHalfEven(v.viewHeight / v.magnification / 2)) + v.offsetY};
}

} // namespace

TEST(ViewGeometry, RoundingAndClamping)
{
    const struct {
        double value;
        long long rounded;
    } rounding[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {-2.6, -3}};
    for (const auto& c : rounding)
        EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;

    const struct {
        double value, expected;
    } clamping[] = {{0.05, 0.1}, {25, 10}, {0.5, 0.5}, {0, 0.1}, {-3, 0.1},
                    {std::numeric_limits<double>::infinity(), 10}, {std::nan(""), 0.75}};
    for (const auto& c : clamping)
        EXPECT_EQ(ClampMagnification(c.value, 0.75), c.expected) << c.value;
}

TEST(ViewGeometry, CenterOnKeepsTheViewOnTheImage)
{
    const struct {
        const char* name;
        tMapView view;
        tPoint centre, offsets;
    } cases[] = {
        {"near the top left", View(3000, 2000, 800, 600), {100, 100}, {0, 0}},
        {"near the bottom right", View(3000, 2000, 800, 600), {2900, 1900}, {2200, 1400}},
        {"in the middle", View(3000, 2000, 800, 600), {1500, 1000}, {1100, 700}},
        {"at half size", View(3000, 2000, 800, 600, 0.5), {2900, 1900}, {1400, 800}},
        {"image smaller than the view", View(500, 400, 800, 600), {400, 300}, {0, 0}},
        // The view spans 266.67 image pixels: the highest offset 733.33 is rounded.
        {"limit rounded", View(1000, 1000, 800, 800, 3.0), {990, 990}, {733, 733}},
    };
    for (const auto& c : cases) {
        tMapView view = c.view;
        CenterView(view, c.centre);
        EXPECT_EQ((tPoint{view.offsetX, view.offsetY}), c.offsets) << c.name;
    }
}

TEST(ViewGeometry, ScreenAndMapPixels)
{
    const tMapView half = View(3000, 2000, 800, 600, 0.5, 200, 300);
    EXPECT_EQ(ScreenToMap(half, {100, 50}), (tPoint{400, 400}));
    EXPECT_EQ(MapToScreen(half, {400, 400}), (tPoint{100, 50}));

    // At 200 % control pixel 1 lies halfway between image pixels 0 and 1 and rounds to the even one.
    const tMapView twice = View(3000, 2000, 800, 600, 2.0, 10, 20);
    EXPECT_EQ(ScreenToMap(twice, {1, 3}), (tPoint{10, 22}));
    EXPECT_EQ(ScreenToMap(twice, {5, 7}), (tPoint{12, 24}));
    EXPECT_EQ(MapToScreen(twice, {9, 25}), (tPoint{-2, 10}));

    EXPECT_TRUE(InsideView(twice, {800, 600}));
    EXPECT_FALSE(InsideView(twice, {801, 0}));
    EXPECT_FALSE(InsideView(twice, {0, -1}));
}

TEST(ViewGeometry, PanningMovesTheGrabbedPointWithTheMouse)
{
    tMapView view = View(3000, 2000, 800, 600, 2.0);
    // At 200 % a drag of 100 control pixels to the left moves 50 image pixels.
    EXPECT_EQ(PannedOffsets(view, {400, 300}, {1000, 500}, {300, 340}), (tPoint{1050, 480}));

    // A small image cannot be panned once confined.
    tMapView small = View(500, 400, 800, 600);
    const tPoint panned = PannedOffsets(small, {400, 300}, {0, 0}, {100, 100});
    small.offsetX = panned.x;
    small.offsetY = panned.y;
    ConfineView(small);
    EXPECT_EQ((tPoint{small.offsetX, small.offsetY}), (tPoint{0, 0}));
}

TEST(ViewGeometry, ZoomWindowFillsTheView)
{
    const struct {
        const char* name;
        tMapView view;
        tPoint start, release;
        bool zooms;
        double magnification;
        tPoint offsets;
    } cases[] = {
        // 100 x 50: the width decides, 800 / 100; the window's left edge becomes the view's.
        {"wide window", View(3000, 2000, 800, 600), {200, 100}, {300, 150}, true, 8.0, {200, 88}},
        {"dragged up and left", View(3000, 2000, 800, 600), {300, 150}, {200, 100}, true, 8.0, {200, 88}},
        // 100 x 90 in 800 x 600: the height decides (600 / 90), or the window would not fit.
        {"nearly square window", View(3000, 2000, 800, 600), {0, 0}, {100, 90}, true, 600.0 / 90, {-10, 0}},
        // A tall control: a square window is limited by the control's width.
        {"portrait control", View(3000, 2000, 300, 800), {0, 0}, {100, 100}, true, 3.0, {0, -83}},
        {"at 50 %, offset", View(3000, 2000, 800, 600, 0.5, 100, 100), {0, 0}, {400, 300}, true, 1.0, {100, 100}},
        {"clamped to 1000 %", View(3000, 2000, 800, 600), {10, 10}, {30, 20}, true, 10.0, {-20, -15}},
        {"no height", View(3000, 2000, 800, 600, 1.5, 7, 9), {10, 10}, {300, 10}, false, 1.5, {7, 9}},
        // At 1000 % a 3-pixel drag stays within one image pixel.
        {"one image pixel", View(3000, 2000, 800, 600, 10, 7, 9), {10, 10}, {13, 13}, false, 10, {7, 9}},
    };
    for (const auto& c : cases) {
        tMapView view = c.view;
        EXPECT_EQ(ZoomToWindow(view, c.start, c.release), c.zooms) << c.name;
        EXPECT_NEAR(view.magnification, c.magnification, 1e-12) << c.name;
        EXPECT_EQ((tPoint{view.offsetX, view.offsetY}), c.offsets) << c.name;
    }
}

TEST(ViewGeometry, DragZoomDependsOnTheDistanceNotOnTheNumberOfMoves)
{
    tMapView up = View(3000, 2000, 800, 600, 1.0, 1000, 500);
    const tPoint centre = CentrePixel(up);
    ZoomDragStep(up, {400, 600}, {400, 0}); // up by the whole height
    EXPECT_NEAR(up.magnification, std::exp(1.0), 1e-12);
    EXPECT_NEAR(CentrePixel(up).x, centre.x, 1);
    EXPECT_NEAR(CentrePixel(up).y, centre.y, 1);

    tMapView stepwise = View(3000, 2000, 800, 600, 1.0, 1000, 500);
    for (int y = 600; y > 0; y -= 5)
        ZoomDragStep(stepwise, {400, y}, {400, y - 5});
    EXPECT_NEAR(stepwise.magnification, up.magnification, 1e-9);

    tMapView left = View(3000, 2000, 800, 600, 2.0);
    ZoomDragStep(left, {800, 300}, {0, 300}); // left by the whole width reduces slightly
    EXPECT_NEAR(left.magnification, 2.0 * std::exp(-0.05), 1e-12);

    tMapView down = View(3000, 2000, 800, 600, 0.2);
    ZoomDragStep(down, {400, 0}, {400, 600});
    EXPECT_EQ(down.magnification, 0.1);
}
