#include "settings/forms/ApplicationSettings.h"
#include "i18n/Translator.h"
#include "imaging/forms/PictureControl.h"
#include "matrix/forms/TfJoinMaps.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class JoinPointsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings = tSettings{};
        FillDictionary();
    }
    void TearDown() override { Settings = tSettings{}; }

    static void Press(TfJoinMaps& window, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(window.findChild<PictureControl*>("iMap"), button, {}, at);
    }

    // A target half of 400 x 600 and a 50 x 50 band: the band lies at (403, 275) in the picture.
    Bitmap target{400, 600, tPixelFormat::pf8bit};
    Bitmap band{50, 50, tPixelFormat::pf8bit};
};

} // namespace

TEST_F(JoinPointsWindowTest, APointOnTheBandThenOneOnTheTargetSetTheWindow)
{
    Settings.stitch.stitchAfterJoin = false;
    TfJoinMaps window(nullptr, kHorizontalJoin, band, target);
    window.show();
    auto* accept = window.findChild<QPushButton*>("bbOK");
    EXPECT_FALSE(accept->isEnabled());

    Press(window, {100, 100}); // not on the band: nothing starts
    EXPECT_FALSE(window.picking());
    Press(window, {413, 285}); // 10 pixels into the band each way
    EXPECT_TRUE(window.picking());
    Press(window, {5, 100}); // the band would stick out of the target half
    EXPECT_TRUE(window.picking());
    EXPECT_FALSE(window.pickedWindow());
    Press(window, {210, 20});
    EXPECT_FALSE(window.picking());
    ASSERT_TRUE(window.pickedWindow());
    EXPECT_EQ(*window.pickedWindow(), (tPoint{200, 10}));
    EXPECT_TRUE(accept->isEnabled());

    // A right click takes the pair back; Accept waits for a new one.
    Press(window, {210, 20}, Qt::RightButton);
    EXPECT_FALSE(window.pickedWindow());
    EXPECT_FALSE(accept->isEnabled());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(JoinPointsWindowTest, WithStitchAfterJoinTheSecondPointAccepts)
{
    Settings.stitch.stitchAfterJoin = true;
    TfJoinMaps window(nullptr, kHorizontalJoin, band, target);
    window.show();
    Press(window, {403, 275});
    Press(window, {350, 550}); // the last place the band fits
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    ASSERT_TRUE(window.pickedWindow());
    EXPECT_EQ(*window.pickedWindow(), (tPoint{350, 550}));
}
