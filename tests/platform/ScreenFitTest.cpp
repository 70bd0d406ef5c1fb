/*
 * Checks FitOnScreens, which brings a saved window rectangle back onto a set of screens.
 * Rectangles already on a screen stay as they are, and rectangles off every screen, with absurd
 * sizes or with no size are moved or shrunk. With no screens the rectangle comes back unchanged.
 */
#include "platform/ScreenFit.h"

#include <gtest/gtest.h>

// Two screens side by side: 1920 x 1040 free at the origin, 1280 x 1000 to its right.
TEST(ScreenFit, SavedPlacementsOffEveryScreenOrAbsurdComeBack)
{
    const std::vector<tScreenRect> screens = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1000}};
    const struct {
        const char* name;
        tScreenRect saved, shown;
    } cases[] = {
        {"sound", {100, 50, 620, 620}, {100, 50, 620, 620}},
        {"a little larger than the screen", {0, 0, 1000, 1100}, {0, 0, 1000, 1100}},
        {"on the second screen", {2000, 100, 800, 600}, {2000, 100, 800, 600}},
        {"right of every screen", {5000, 30, 620, 620}, {3200 - 620, 30, 620, 620}},
        {"above every screen", {10, -4000, 800, 600}, {10, 0, 800, 600}},
        {"a sliver on the screen", {1900, 1030, 800, 600}, {1120, 440, 800, 600}},
        {"absurd width", {0, 0, 2147483647, 600}, {0, 0, 1920, 600}},
        {"absurd on the second screen", {3000, -2147483647 - 1, 2147483647, 2147483647}, {1920, 0, 1280, 1000}},
        {"no size", {200, 200, 0, -5}, {200, 200, 1, 1}},
    };
    // Worked cases: "right of every screen" gets x = 3200 - 620 = 2580, so it ends at the second
    // screen's right edge. The "sliver" moves to 1120, 440, so its far corner is 1920, 1040, the
    // corner of the first screen.
    for (const auto& c : cases)
        EXPECT_EQ(FitOnScreens(c.saved, screens), c.shown) << c.name;
    EXPECT_EQ(FitOnScreens({5000, 0, 10, 10}, {}), (tScreenRect{5000, 0, 10, 10})) << "no screens: as it is";
}
