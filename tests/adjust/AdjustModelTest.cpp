#include "adjust/AdjustModel.h"
#include "viewer/CalibrationCut.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const std::string kRotation = "%s (Total rotation_angle = %.2f)";
const std::string kResize = "%s (Resize_from %dx%d to %dx%d [%d%%])";

Bitmap Map(int w, int h)
{
    Bitmap map(w, h, tPixelFormat::pf24bit);
    map.fill(MakeColour(200, 180, 160));
    return map;
}

} // namespace

TEST(AdjustModel, TurnsAndCutsShowInTheCaption)
{
    AdjustModel model(Map(400, 300));
    EXPECT_EQ(AdjustCaption("Adjust a1", model, kRotation, kResize), "Adjust a1");
    model.Turn(12.05);
    EXPECT_TRUE(model.changed());
    EXPECT_EQ(AdjustCaption("Adjust a1", model, kRotation, kResize), "Adjust a1 (Total rotation_angle = 12.05)");
    model.Turn(-12.05);
    EXPECT_EQ(AdjustCaption("Adjust a1", model, kRotation, kResize), "Adjust a1") << "back at 0";
    EXPECT_TRUE(model.changed()) << "turned twice is still a change";

    AdjustModel cut(Map(400, 300));
    cut.Cut({109, 59}, {10, 10}); // corners in either order, both included
    EXPECT_EQ(cut.map().width(), 100);
    EXPECT_EQ(cut.map().height(), 50);
    EXPECT_EQ(AdjustCaption("Adjust a1", cut, kRotation, kResize), "Adjust a1 (Resize_from 400x300 to 100x50 [4%])");
    cut.UndoAll();
    EXPECT_EQ(cut.map().width(), 400);
    EXPECT_FALSE(cut.changed());
    EXPECT_FALSE(cut.resized());
}

TEST(AdjustModel, LinesGiveTheTurn)
{
    // A line falling to the right against the horizontal: a counter-clockwise turn of 5.71°.
    EXPECT_NEAR(LineAngle({0, 0}, {100, 10}, true), -5.71, 0.005);
    // The map's line 5.71° steeper than the neighbour's horizontal one: parallel after that turn.
    EXPECT_NEAR(TargetRotation({0, 0}, {100, 10}, {0, 0}, {100, 0}, false), -5.71, 0.005);
    EXPECT_NEAR(TargetRotation({0, 0}, {100, 10}, {3, 7}, {103, 17}, false), 0.0, 1e-9);

    // The composite: the map's near half right of a left neighbour's part, or below an upper one's.
    const Bitmap reference = Map(50, 80), map = Map(120, 90);
    const tAdjustComposite left = AdjustCompositeOf(reference, map, true);
    EXPECT_EQ(left.mapRect, (tRect{53, 0, 113, 90}));
    EXPECT_EQ(left.picture.width(), 113);
    EXPECT_EQ(left.picture.height(), 90);
    const tAdjustComposite upper = AdjustCompositeOf(reference, map, false);
    EXPECT_EQ(upper.mapRect, (tRect{0, 83, 120, 128}));
    EXPECT_EQ(upper.picture.height(), 128);
}

// Two cuts make one, in pixels of the map as it came; a calibration moved by it reads the same
// coordinates as one moved cut by cut.
TEST(AdjustModel, CutsComposeForTheCalibration)
{
    AdjustModel model(Bitmap(1000, 800, tPixelFormat::pf8bit));
    model.Cut({599, 479}, {100, 80});
    model.Cut({10, 20}, {209, 319});
    const tAdjustEdits& edits = model.edits();
    ASSERT_TRUE(edits.cut);
    EXPECT_FALSE(edits.turned);
    EXPECT_EQ(edits.cutFrom, (tPoint{110, 100}));
    EXPECT_EQ(edits.cutTo, (tPoint{309, 399}));
    EXPECT_EQ(model.map().width(), 200);

    tCalibPointSet once, twice;
    once.points[1] = {50, 10, 0, 0, kCalibGiven};
    once.points[2] = {50.1, 11, 1000, 0, kCalibGiven};
    once.points[3] = {49, 10.2, 0, 800, kCalibGiven};
    once.points[4] = {49.3, 11.1, 1000, 800, kCalibGiven};
    twice = once;
    ASSERT_TRUE(RecomputeForCut(once, edits.cutFrom, edits.cutTo));
    ASSERT_TRUE(RecomputeForCut(twice, {100, 80}, {599, 479}));
    ASSERT_TRUE(RecomputeForCut(twice, {10, 20}, {209, 319}));
    for (int k = 1; k <= 9; ++k) {
        EXPECT_NEAR(once.points[k].latitude, twice.points[k].latitude, 1e-12) << k;
        EXPECT_NEAR(once.points[k].longitude, twice.points[k].longitude, 1e-12) << k;
        EXPECT_EQ(once.points[k].pixelX, twice.points[k].pixelX) << k;
        EXPECT_EQ(once.points[k].pixelY, twice.points[k].pixelY) << k;
    }

    model.Turn(3);
    EXPECT_TRUE(model.edits().turned);
    model.UndoAll();
    EXPECT_FALSE(model.edits().cut);
    EXPECT_FALSE(model.edits().turned);
}
