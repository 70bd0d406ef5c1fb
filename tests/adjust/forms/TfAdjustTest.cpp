#include "adjust/forms/TfAdjust.h"
#include "settings/forms/ApplicationSettings.h"
#include "i18n/Translator.h"
#include "imaging/forms/PictureControl.h"
#include "platform/forms/ScriptedUiService.h"

#include "FormTest.h"
#include "ModalDriver.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

class AdjustWindowTest : public FormTest {
protected:

    static Bitmap Map(int w, int h)
    {
        Bitmap map(w, h, tPixelFormat::pf24bit);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                map.setPixelColour(x, y, MakeColour(x % 256, y % 256, 90));
        return map;
    }

    // The control point whose picture pixel is `pixel` (rounded up, as the picture is shown enlarged).
    static QPointF ControlPoint(const PictureControl* picture, tPoint pixel)
    {
        const int pw = picture->picture().width(), ph = picture->picture().height();
        return QPointF((pixel.x * picture->width() + pw - 1) / pw, (pixel.y * picture->height() + ph - 1) / ph);
    }

    // A press at a pixel of the picture the window's current mode listens to.
    static void Click(TfAdjust& window, tPoint pixel, Qt::MouseButton button = Qt::LeftButton)
    {
        PictureControl* picture = window.ActivePicture();
        const QPointF at = ControlPoint(picture, pixel);
        QMouseEvent press(QEvent::MouseButtonPress, at, picture->mapToGlobal(at), button, button, Qt::NoModifier);
        QApplication::sendEvent(picture, &press);
    }
    static void Press(TfAdjust& window, const char* name) { window.findChild<QPushButton*>(name)->click(); }

    static std::unique_ptr<TfAdjust> Open(const Bitmap& map, const Bitmap* reference = nullptr, tPoint direction = {-1, 0})
    {
        tAdjustRequest request;
        request.map = &map;
        request.mapName = "a2";
        request.reference = reference;
        request.referenceDirection = direction;
        auto window = std::make_unique<TfAdjust>(nullptr, request);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    ScriptedUiService ui;
    ScopedUiService scope{ui};
};

} // namespace

TEST_F(AdjustWindowTest, TypedTurnsShowInTheCaption)
{
    const Bitmap map = Map(400, 300);
    auto window = Open(map);
    EXPECT_FALSE(window->findChild<QPushButton*>("bbAccept")->isEnabled());
    window->SetTypedAngle(12, 5);
    EXPECT_DOUBLE_EQ(window->TypedAngle(), 12.05);
    Press(*window, "sbRight");
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("(Total rotation angle = 12.05)"))) << window->windowTitle().toStdString();
    Press(*window, "sbLeft");
    EXPECT_FALSE(window->windowTitle().contains(QStringLiteral("rotation"))) << window->windowTitle().toStdString();
    EXPECT_TRUE(window->findChild<QPushButton*>("bbAccept")->isEnabled()) << "turned there and back is a change";
    EXPECT_FALSE(window->findChild<QPushButton*>("sbRotateToTarget")->isEnabled()) << "no neighbour";
}

TEST_F(AdjustWindowTest, TheCaptionKeepsABlankBeforeTheName)
{
    const Bitmap map = Map(400, 300);
    EXPECT_EQ(Open(map)->windowTitle(), QStringLiteral("Adjust a2"));
    // German puts the verb behind the name; the translated name came as one part with it.
    Settings.application.language = kGerman;
    EXPECT_EQ(Open(map)->windowTitle(), QStringLiteral("a2 bearbeiten"));
    Settings.application.language = kEnglish;
}

TEST_F(AdjustWindowTest, TheLineToolAsksForTheTurnThatLevelsTheLine)
{
    const Bitmap map = Map(400, 300);
    auto window = Open(map);
    // Exactly horizontal: nothing to turn.
    Press(*window, "sbHorizontalLine");
    EXPECT_EQ(window->mode(), tAdjustMode::LineStart);
    Click(*window, {20, 50});
    Click(*window, {300, 50});
    ASSERT_EQ(ui.asked().size(), 1);
    EXPECT_TRUE(ui.asked()[0].startsWith("message: ")) << ui.asked()[0].toStdString();
    EXPECT_EQ(window->mode(), tAdjustMode::Idle);

    // Falling to the right: a counter-clockwise turn of 5.71°, asked and done.
    ui.Push(true);
    Press(*window, "sbHorizontalLine");
    Click(*window, {0, 0});
    Click(*window, {100, 10});
    ASSERT_EQ(ui.asked().size(), 2);
    EXPECT_TRUE(ui.asked()[1].contains(QStringLiteral("-5.71"))) << ui.asked()[1].toStdString();
    EXPECT_NEAR(window->model().totalRotation(), -5.71, 0.005);
}

TEST_F(AdjustWindowTest, CutByTwoCornersAfterTheQuestion)
{
    const Bitmap map = Map(400, 300);
    auto window = Open(map);
    Press(*window, "sbCutAny");
    EXPECT_EQ(window->mode(), tAdjustMode::CutFirstCorner);
    Click(*window, {10, 10});
    EXPECT_EQ(window->mode(), tAdjustMode::CutSecondCorner);
    Click(*window, {10, 10}, Qt::RightButton); // one step back
    EXPECT_EQ(window->mode(), tAdjustMode::CutFirstCorner);
    Click(*window, {10, 10});
    ui.Push(true);
    // The second corner: the mouse moves there, then clicks.
    {
        PictureControl* picture = window->ActivePicture();
        const QPointF at = ControlPoint(picture, {109, 59});
        QMouseEvent to(QEvent::MouseMove, at, picture->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(picture, &to);
    }
    Click(*window, {109, 59});
    EXPECT_EQ(window->model().map().width(), 100);
    EXPECT_EQ(window->model().map().height(), 50);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("(Resize from 400x300 to 100x50 [4%])")))
        << window->windowTitle().toStdString();
    Press(*window, "sbUndoAll");
    EXPECT_EQ(window->model().map().width(), 400);
}

TEST_F(AdjustWindowTest, CheckingAgainstTheLeftNeighbourRemembersTheFit)
{
    // The map is the right part of a picture whose left part is the neighbour's right half: the
    // clicked map point lands on the clicked neighbour point, and the second check starts there.
    const Bitmap reference = Map(200, 300), map = Map(400, 300);
    auto window = Open(map, &reference);
    Press(*window, "sbCheckLeft");
    EXPECT_EQ(window->mode(), tAdjustMode::CheckMapPoint);
    Click(*window, {250, 100}); // on the map's near half (it starts at 203)
    EXPECT_EQ(window->mode(), tAdjustMode::CheckReferencePoint);
    Click(*window, {150, 100}, Qt::RightButton); // back to the map point
    EXPECT_EQ(window->mode(), tAdjustMode::CheckMapPoint);
    Click(*window, {250, 100});
    Click(*window, {150, 90});
    EXPECT_EQ(window->mode(), tAdjustMode::CheckMove);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(window->mode(), tAdjustMode::Idle);
    Press(*window, "sbCheckLeft");
    EXPECT_EQ(window->mode(), tAdjustMode::CheckMove) << "the remembered offset shows at once";
}

TEST_F(AdjustWindowTest, TwoLinesTurnTheMapParallelToItsNeighbour)
{
    // Left neighbour: its line is vertical; the map's line leans by 20 in 200. The map's near half
    // starts at x = 203 in the picture of both.
    const Bitmap reference = Map(200, 300), map = Map(400, 300);
    auto window = Open(map, &reference);
    ui.Push(true);
    Press(*window, "sbRotateToTarget");
    EXPECT_EQ(window->mode(), tAdjustMode::TargetFirstMapPoint);
    Click(*window, {213, 50});  // 1. point on the map
    Click(*window, {50, 50});   // 1. point on the neighbour
    Click(*window, {233, 250}); // 2. point on the map
    EXPECT_EQ(window->mode(), tAdjustMode::TargetSecondReferencePoint);
    Click(*window, {50, 250}, Qt::RightButton); // back to "Set 2. point at source_map"
    EXPECT_EQ(window->mode(), tAdjustMode::TargetSecondMapPoint);
    Click(*window, {233, 250});
    Click(*window, {50, 250});
    EXPECT_EQ(window->mode(), tAdjustMode::Idle);
    ASSERT_EQ(ui.asked().size(), 1);
    EXPECT_TRUE(ui.asked()[0].startsWith("confirm: ")) << ui.asked()[0].toStdString();
    EXPECT_NEAR(std::fabs(window->model().totalRotation()), 5.71, 0.005);
}
