// Loading a matrix shows a progress bar whose Cancel stops the loading: the maps loaded so far stay.

#include "app/forms/TfSelection.h"
#include "imaging/ImageFiles.h"
#include "matrix/forms/TfVarnMapMatrix.h"
#include "platform/forms/ScriptedUiService.h"
#include "platform/forms/WorkProgress.h"
#include "settings/forms/ApplicationSettings.h"

#include "FormTest.h"
#include "ModalDriver.h"
#include "TempFolder.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

class LongWorkProgressTest : public FormTest {
protected:
    void SetUp() override
    {
        // The settings file goes into the temporary folder, and a show delay of 0 makes the
        // progress dialog appear at once, so AnswerNextModalOf can catch it.
        FormTest::SetUp();
        activeTask = kTaskMapMatrix;
        settingsFilePath = folder.File("korvath.ini");
        WorkProgress::ShowDelay() = 0;
    }
    void TearDown() override
    {
        // Sets the delay back to 500 for the tests that follow.
        WorkProgress::ShowDelay() = 500;
        activeTask = 0;
        FormTest::TearDown();
    }
    ScriptedUiService ui;
    ScopedUiService scope{ui};
    TempFolder folder;
};

} // namespace

TEST_F(LongWorkProgressTest, CancelStopsLoadingAndKeepsWhatIsLoaded)
{
    // Maps large enough that loading them takes longer than the driver takes to press Cancel.
    Settings.stitch.defaultRows = 4;
    Settings.stitch.defaultCols = 4;
    Bitmap picture(900, 700, tPixelFormat::pf24bit);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColour(x, y, MakeColour(x % 256, y % 256, (x * y) % 256));
    SaveMapImage(folder.File("a1.png"), picture, tGraphicFormat::Png, tPixelFormat::pf24bit, 10);
    // Copies a1.png to the other fifteen names, b1 to d4, so every cell of the 4 x 4 matrix has a
    // file.
    for (char row : {'a', 'b', 'c', 'd'})
        for (char col : {'1', '2', '3', '4'})
            if (row != 'a' || col != '1')
                std::filesystem::copy_file(folder.File("a1.png"), folder.File(std::string{row, col} + ".png"));

    TfVarnMapMatrix window;
    window.show();
    // Each handler registers the answer for the next modal before its own key press closes its
    // dialog, so the order question and then the progress dialog are already awaited when they
    // open.
    AnswerNextModalOf<TfSelection>([](TfSelection* sequence) {
        AnswerNextModalOf<TfSelection>([](TfSelection* order) {
            AnswerNextModalOf<QProgressDialog>([](QProgressDialog* progress) {
                // One step per map: 4 x 4 = 16.
                EXPECT_EQ(progress->maximum(), 16);
                progress->findChild<QPushButton*>()->click(); // its one button: Cancel
            });
            QTest::keyClick(order->focusWidget(), Qt::Key_2); // A1 pattern
        });
        QTest::keyClick(sequence->focusWidget(), Qt::Key_1); // rows
    });
    // The scripted service answers the file question with the top-left file; the loader then takes
    // the other names from it.
    ui.Push(QString::fromStdString(folder.File("a1.png")));
    window.LoadAllMaps();

    int withFile = 0, loaded = 0;
    for (const tSingleMap& map : window.maps().maps) {
        withFile += !map.fileName.empty();
        // A map counts as loaded only if it has a bitmap that is not empty.
        loaded += map.bitmap && !map.bitmap->empty();
    }
    EXPECT_GE(withFile, 1);
    EXPECT_LT(withFile, 16) << "cancel stops the loading";
    EXPECT_EQ(loaded, withFile) << "every map given its file before the cancel is loaded";
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("bExecute"))->isEnabled()) << "a gap blocks the stitch";
}
