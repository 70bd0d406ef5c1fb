/*
 * Drives the move-map window with keys, tool buttons and mouse presses on its picture control, and
 * checks the offset it reports. Both halves are cut from one seeded noisy picture, so the source
 * truly belongs at (120, 6) in target-half coordinates. The window is built with a starting
 * offset, and the tests read back its model's current offset, the overlap panel's visibility, the
 * point-picking mode and the offset chosen on accepting.
 */
#include "settings/forms/ApplicationSettings.h"
#include "i18n/Translator.h"
#include "imaging/forms/PictureControl.h"
#include "matrix/forms/TfMoveMap.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <random>

// Lets gtest print a tPoint as "(x,y)" when an EXPECT_EQ on offsets fails.
static std::ostream& operator<<(std::ostream& out, tPoint p)
{
    return out << "(" << p.x << "," << p.y << ")";
}

namespace {

// One noisy picture: the target half is its part at (0, 0), 200 x 160; the source half its part at
// (120, 6), 150 x 160 — where the source belongs, in target-half coordinates.
struct Picture {
    Bitmap whole{400, 200, tPixelFormat::pf24bit};
    Picture()
    {
        // The fixed seed makes the noise the same on every run, so the search result and the best
        // score are repeatable.
        std::mt19937 random(3);
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                whole.setPixelColour(x, y, MakeColour(random() % 256, random() % 256, random() % 256));
    }
    // Copies pixel by pixel with no bounds check, so callers keep each part inside the 400 x 200
    // picture; the source part (120, 6, 150, 160) ends at x 269 and y 165.
    Bitmap Part(int left, int top, int w, int h) const
    {
        Bitmap part(w, h, tPixelFormat::pf24bit);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                part.setPixelColour(x, y, whole.pixelColour(left + x, top + y));
        return part;
    }
};

class MoveMapWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings = tSettings{};
        FillDictionary();
    }
    void TearDown() override { Settings = tSettings{}; }

    // Looks up any QAbstractButton, so push and tool buttons both work; a failed ASSERT leaves
    // only this helper and prints the missing name.
    static void Click(TfMoveMap& window, const char* name)
    {
        auto* button = window.findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    static void Press(TfMoveMap& window, tPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        // The point is in the picture control's own coordinates, so callers add the source or
        // target rectangle's corner themselves.
        QTest::mouseClick(window.findChild<PictureControl*>("iMap"), button, {}, QPoint(at.x, at.y));
    }

    // The picture must be declared before target and source, because their initializers cut from
    // it and members are built in declaration order.
    const Picture picture;
    const Bitmap target = picture.Part(0, 0, 200, 160);
    const Bitmap source = picture.Part(120, 6, 150, 160);
};

} // namespace

TEST_F(MoveMapWindowTest, KeysButtonsAndEdgeToEdge)
{
    // The starting x of 203 is 3 past the target's width of 200, so there is no overlap and no
    // best placement yet.
    TfMoveMap window(nullptr, kHorizontalJoin, source, target, {203, 0}, 1);
    window.show();
    EXPECT_FALSE(window.model().overlapPresent()) << "3 pixels beyond the target half";
    EXPECT_FALSE(window.findChild<QWidget*>("pOverlap")->isVisibleTo(&window));
    EXPECT_FALSE(window.findChild<QPushButton*>("sbOK")->isEnabled()) << "no best placement yet";

    // Trace: Home 203 to 193, Left to 192, far left another 10 to 182, down from y 0 to 1, giving
    // (182, 1).
    QTest::keyClick(&window, Qt::Key_Home); // 10 left
    QTest::keyClick(&window, Qt::Key_Left);
    Click(window, "sbMapFarLeft");
    Click(window, "sbMapDown");
    EXPECT_EQ(window.model().currentOffset(), (tPoint{182, 1}));
    EXPECT_TRUE(window.findChild<QWidget*>("pOverlap")->isVisibleTo(&window));
    EXPECT_TRUE(window.findChild<QWidget*>("pBest")->isVisibleTo(&window));

    // Any other key shows the disaccord pixels; a move hides them again.
    QTest::keyClick(&window, Qt::Key_D);
    EXPECT_TRUE(window.disaccordShown());
    QTest::keyClick(&window, Qt::Key_Right);
    EXPECT_FALSE(window.disaccordShown());

    // Exact contact puts the source against the target's right edge, at x 200, where the overlap
    // vanishes again.
    Click(window, "sbExactContact");
    EXPECT_FALSE(window.findChild<QWidget*>("pOverlap")->isVisibleTo(&window));
    Click(window, "sbActOK");
    EXPECT_FALSE(window.isVisible());
    ASSERT_TRUE(window.chosenOffset());
    EXPECT_EQ(*window.chosenOffset(), (tPoint{200, 0})) << "right against the target map's right edge";
}

TEST_F(MoveMapWindowTest, PointToPointThenTheSurroundFindsTheBest)
{
    TfMoveMap window(nullptr, kHorizontalJoin, source, target, {100, 0}, 0);
    window.show();
    // The source and target rectangles place the two halves inside the picture control, so presses
    // are given relative to them.
    const tRect s = window.model().source(), t = window.model().target();
    Click(window, "sbPointToPoint");
    EXPECT_EQ(window.pointMode(), tPointMode::SourcePoint);
    Press(window, {s.left + 10, s.top + 10});
    EXPECT_EQ(window.pointMode(), tPointMode::TargetPoint);
    // A right click while a target point is awaited drops the source point and goes back to asking
    // for one.
    Press(window, {t.left + 5, t.top + 5}, Qt::RightButton); // one step back
    EXPECT_EQ(window.pointMode(), tPointMode::SourcePoint);
    Press(window, {s.left + 10, s.top + 10});
    // The source's (10, 10) onto the target half's (128, 14): 2 pixels short of the true (130, 16).
    Press(window, {t.left + 128, t.top + 14});
    EXPECT_EQ(window.pointMode(), tPointMode::Normal);
    // The offset is the target point minus the source point: (128 - 10, 14 - 10) = (118, 4).
    EXPECT_EQ(window.model().currentOffset(), (tPoint{118, 4}));

    // Radius 3 reaches the true place; the search ends there, at the best.
    window.SearchSurround();
    EXPECT_EQ(window.model().bestPermille(), 1000);
    EXPECT_EQ(window.model().currentOffset(), (tPoint{120, 6}));
    // This moves the current offset to (124, 6), but "Best stitch" takes the best offset found, so
    // the chosen offset stays (120, 6).
    window.MoveBy(4, 0);
    Click(window, "sbOK"); // "Best stitch"
    ASSERT_TRUE(window.chosenOffset());
    EXPECT_EQ(*window.chosenOffset(), (tPoint{120, 6}));
}
