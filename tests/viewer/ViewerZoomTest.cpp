#include "viewer/ViewerZoom.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

static std::ostream& operator<<(std::ostream& out, const tViewerScrollBar& bar)
{
    return out << (bar.shown ? "shown" : "hidden") << " max " << bar.maximum << " at " << bar.position << " page "
               << bar.pageStep;
}

namespace {

tMapView View(int mapW, int mapH, int viewW, int viewH, double m, int offX = 0, int offY = 0)
{
    return {mapW, mapH, viewW, viewH, m, offX, offY};
}

} // namespace

TEST(ViewerZoom, PlusAndMinusStepByTheFourthRootOfTwo)
{
    double m = 0.2;
    for (int expected : {24, 28, 34, 40}) {
        m *= ZoomStep();
        EXPECT_EQ(MagnificationPercent(m), expected);
    }
    EXPECT_NEAR(m, 0.4, 1e-15) << "four steps double";
    for (int expected : {34, 28, 24, 20}) {
        m /= ZoomStep();
        EXPECT_EQ(MagnificationPercent(m), expected);
    }

    // Only a change of the shown percentage zooms; halves round to the even percent (37.5 to 38,
    // 12.5 to 12).
    const struct {
        double current, wanted;
        bool changes;
    } cases[] = {{0.2, 0.2049, false}, {0.2, 0.2051, true}, {0.375, 0.38, false}, {0.125, 0.13, true},
                 {1.0, std::nan(""), false}, {10, 10 * ZoomStep(), true}};
    for (const auto& c : cases)
        EXPECT_EQ(ZoomChangesPercent(c.current, c.wanted), c.changes) << c.current << " -> " << c.wanted;
}

TEST(ViewerZoom, FitShowsTheWholeMap)
{
    const struct {
        const char* name;
        int viewW, viewH, mapW, mapH;
        std::optional<double> fit;
    } cases[] = {
        {"same shape", 800, 600, 4000, 3000, 0.2},
        {"wide map: the width decides", 800, 600, 8000, 3000, 0.1},
        {"tall map: the height decides", 800, 600, 4000, 6000, 0.1},
        {"small map is enlarged", 800, 600, 400, 200, 2.0},
        {"no map", 800, 600, 0, 0, std::nullopt},
        {"view not laid out", 0, 600, 4000, 3000, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto fit = FitMagnification(c.viewW, c.viewH, c.mapW, c.mapH);
        ASSERT_EQ(fit.has_value(), c.fit.has_value()) << c.name;
        if (fit) {
            EXPECT_DOUBLE_EQ(*fit, *c.fit) << c.name;
        }
    }
}

TEST(ViewerZoom, ZoomItemsAreTheirNumberInPercent)
{
    const struct {
        const char* item;
        std::optional<double> magnification;
    } cases[] = {{"10", 0.1}, {"1000", 10.0}, {" 75 ", 0.75}, {"fit", std::nullopt}, {"", std::nullopt},
                 {"25%", std::nullopt}, {"0", std::nullopt}, {"-50", std::nullopt}, {"99999999999", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ZoomItemMagnification(c.item), c.magnification) << '"' << c.item << '"';
}

TEST(ViewerZoom, ScrollBarsSpanEveryOffsetTheViewTakes)
{
    // The views are the whole map area; bars take `breadth` from it. A map that fits the area gets no
    // bars, even where the view, narrowed by bars shown before, would be too small for it.
    const struct {
        const char* name;
        tMapView area;
        int breadth;
        tViewerScrollBar horizontal, vertical;
    } cases[] = {
        {"fitted map: no bars", View(4000, 3000, 800, 600, 0.2), 15, {false, 0, 0, 4000}, {false, 0, 0, 3000}},
        {"100 %", View(4000, 3000, 815, 615, 1.0, 1200, 7), 15, {true, 3200, 1200, 800}, {true, 2400, 7, 600}},
        {"only too wide", View(4000, 500, 800, 615, 1.0, 50), 15, {true, 3200, 50, 800}, {false, 0, 0, 600}},
        // The view spans 715.7 image pixels: the highest offset 284.3 rounds to 284 (a bar from the
        // whole pixels shown, 1000 - 715, would offer 285, where the view cannot go).
        {"fraction of a pixel", View(1000, 1000, 501, 2000, 0.7), 0, {true, 284, 0, 715}, {false, 0, 0, 2857}},
        {"less than half a pixel hidden: nothing to scroll", View(1000, 1000, 500, 500, 0.5002), 0,
         {false, 0, 0, 999}, {false, 0, 0, 999}},
        // A zoom window may leave the view beyond the map; the bars stay inside their range.
        {"unconfined view", View(4000, 3000, 800, 600, 2.0, -30, 5000), 0, {true, 3600, 0, 400}, {true, 2700, 2700, 300}},
        {"too wide, and the bar makes it too high", View(1000, 1000, 995, 1005, 1.0), 15, {true, 20, 0, 980},
         {true, 10, 0, 990}},
        {"too high, and the bar makes it too wide", View(990, 1000, 1000, 995, 1.0), 15, {true, 5, 0, 985},
         {true, 20, 0, 980}},
        {"too high only", View(980, 1000, 1000, 995, 1.0), 15, {false, 0, 0, 985}, {true, 5, 0, 995}},
    };
    for (const auto& c : cases) {
        const tViewerScrollBars bars = ScrollBarsFor(c.area, c.breadth);
        EXPECT_EQ(bars.horizontal, c.horizontal) << c.name;
        EXPECT_EQ(bars.vertical, c.vertical) << c.name;
        EXPECT_EQ(bars.viewWidth, c.area.viewWidth - (c.vertical.shown ? c.breadth : 0)) << c.name;
        EXPECT_EQ(bars.viewHeight, c.area.viewHeight - (c.horizontal.shown ? c.breadth : 0)) << c.name;
    }
}

// Moving a bar and centring the view on ScrollTarget makes the offset the bar's position, over the
// whole range of every bar, whatever the magnification and however the view rounds.
TEST(ViewerZoom, ScrollingPutsTheOffsetsWhereTheBarsAre)
{
    constexpr int kBreadth = 17;
    for (double m : {0.1, 0.13, 0.5, 0.7, 1.0, 1.19, 3.0, 7.77, 10.0}) {
        for (int areaW : {501, 800}) {
            const tMapView area = View(3001, 2003, areaW, 577, m);
            tViewerScrollBars bars = ScrollBarsFor(area, kBreadth);
            tMapView laidOut = area;
            laidOut.viewWidth = bars.viewWidth;
            laidOut.viewHeight = bars.viewHeight;
            for (int step = 0; step <= 10; ++step) {
                bars.horizontal.position = bars.horizontal.maximum * step / 10;
                bars.vertical.position = bars.vertical.maximum * (10 - step) / 10;
                tMapView view = laidOut;
                CenterView(view, ScrollTarget(view, bars));
                ASSERT_EQ(view.offsetX, bars.horizontal.shown ? bars.horizontal.position : 0) << m << " " << areaW;
                ASSERT_EQ(view.offsetY, bars.vertical.shown ? bars.vertical.position : 0) << m << " " << areaW;
                // And the view, set there, shows the same bars again.
                tMapView again = area;
                again.offsetX = view.offsetX;
                again.offsetY = view.offsetY;
                const tViewerScrollBars same = ScrollBarsFor(again, kBreadth);
                ASSERT_EQ(same.horizontal, bars.horizontal) << m;
                ASSERT_EQ(same.vertical, bars.vertical) << m;
            }
        }
    }

    // A hidden bar stands for offset 0 even when the view was elsewhere.
    tMapView view = View(400, 3000, 800, 600, 1.0, 0, 900);
    tViewerScrollBars bars = ScrollBarsFor(view, 0);
    ASSERT_FALSE(bars.horizontal.shown);
    bars.vertical.position = 1000;
    CenterView(view, ScrollTarget(view, bars));
    EXPECT_EQ(view.offsetX, 0);
    EXPECT_EQ(view.offsetY, 1000);
}
