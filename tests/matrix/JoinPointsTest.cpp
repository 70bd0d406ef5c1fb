/*
 * Checks the pair layout in both join directions for a 400 x 600 target half and a 50 x 50 band:
 * the band's place and the picture size, the second points that keep the band inside the half, and
 * the window a pick gives.
 */
#include "matrix/JoinPoints.h"

#include <gtest/gtest.h>

TEST(JoinPoints, TheBandBesideTheTargetHalfAndTheWindowAPairGives)
{
    const struct {
        const char* name;
        tPoint direction;
        tRect band;
        tMapExtent picture;
    } cases[] = {
        {"side by side", kHorizontalJoin, {403, 275, 453, 325}, {456, 600}},
        {"one above the other", kVerticalJoin, {175, 603, 225, 653}, {400, 656}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tJoinPointsLayout layout = JoinPointsLayout(c.direction, {400, 600}, {50, 50});
        EXPECT_EQ(layout.band, c.band);
        EXPECT_EQ(layout.picture, c.picture);

        // From the band's top-left pixel the band fits anywhere from (0, 0) to (350, 550).
        const tPoint corner{c.band.left, c.band.top};
        EXPECT_EQ(AllowedSecondPoints(layout, corner, {400, 600}), (tRect{0, 0, 350, 550}));
        // From its bottom-right pixel, 49 further each way.
        const tPoint far{c.band.right - 1, c.band.bottom - 1};
        EXPECT_EQ(AllowedSecondPoints(layout, far, {400, 600}), (tRect{49, 49, 399, 599}));
        // The pick lies 10 pixels into the band on each axis, and the expected window is {200, 15}
        // less 10 on each axis.
        EXPECT_EQ(JoinPointsWindow(layout, {corner.x + 10, corner.y + 10}, {200, 15}), (tPoint{190, 5}));
    }
}
