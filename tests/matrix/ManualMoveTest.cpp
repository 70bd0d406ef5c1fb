#include "matrix/ManualMove.h"

#include <gtest/gtest.h>

namespace {

// One picture with a red channel that changes in x and y; the target half is its part at (0, 0), the
// source half its part at `at`: where the source belongs, in target-half coordinates.
Bitmap Part(int left, int top, int w, int h)
{
    Bitmap part(w, h, tPixelFormat::pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            part.setPixelColour(x, y, MakeColour(((left + x) * 7 + (top + y) * 13) % 256, 100, 50));
    return part;
}

} // namespace

TEST(ManualMove, OverlapAppearsThreePixelsIntoTheTargetAndMeasuresInPerMille)
{
    // A horizontal join: target half 120 x 80, source half 100 x 80 belonging at (90, 4).
    const Bitmap target = Part(0, 0, 120, 80), source = Part(90, 4, 100, 80);
    ManualMoveModel model(true, source, target, {123, 4}, 1);
    EXPECT_EQ(model.target(), (tRect{0, 8, 120, 88})) << "a margin of a tenth of the height above";
    EXPECT_EQ(model.pictureSize(), (tMapExtent{223, 96}));
    EXPECT_FALSE(model.overlapPresent()) << "3 pixels right of the target half";
    model.MoveBy(-5, 0);
    EXPECT_FALSE(model.overlapPresent()) << "S.Left = T.Right - 2";
    model.MoveBy(-1, 0);
    EXPECT_TRUE(model.overlapPresent());

    model.MoveBy(-27, 0); // to the true place
    EXPECT_EQ(model.currentOffset(), (tPoint{90, 4}));
    EXPECT_EQ(model.overlap(), (tRect{90, 12, 120, 88}));
    EXPECT_EQ(model.overlapPermille(), 1000);
    EXPECT_EQ(model.bestPermille(), 1000);

    // Moved away, the best stays where it was; "Best stitch" returns it.
    model.MoveBy(5, 2);
    EXPECT_LT(model.overlapPermille(), 1000);
    EXPECT_EQ(model.bestOffset(), (tPoint{90, 4}));
    model.GoToBest();
    EXPECT_EQ(model.currentOffset(), (tPoint{90, 4}));

    // The disaccord pixels are painted where the red components differ beyond the tolerance.
    const Colour magenta = 0xFE50FE;
    model.MoveBy(1, 0);
    const Bitmap painted = model.Picture(tPointMode::Normal, true, magenta);
    EXPECT_EQ(painted.pixelColour(100, 50), magenta);
    EXPECT_NE(model.Picture(tPointMode::Normal, false, magenta).pixelColour(100, 50), magenta);
}

TEST(ManualMove, ExactContactAndTheSurround)
{
    const Bitmap target = Part(0, 0, 120, 80), source = Part(90, 4, 100, 80);
    for (const bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        ManualMoveModel model(horizontal, source, target, {90, 4}, 1);
        model.ExactContact();
        EXPECT_EQ(model.currentOffset(), horizontal ? (tPoint{120, 0}) : (tPoint{0, 80}));
        EXPECT_FALSE(model.overlapPresent());
    }
    ManualMoveModel model(true, source, target, {90, 4}, 1);
    EXPECT_EQ(model.SurroundMoves(1).size(), 8u);
    EXPECT_EQ(model.SurroundMoves(5).size(), 120u);
}
