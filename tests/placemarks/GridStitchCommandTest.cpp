/*
 * Tests the grid stitch command. A scripted UI service answers, in the order they were pushed, the
 * command's request for a pattern file and then for an image folder. From the pattern the command
 * reads rows, columns, overlap and calibration corners, and it checks that every numbered image
 * exists before opening the matrix window modally. A missing image brings a confirmation, and a
 * pattern without a grid or with a bad count brings a message; in both cases the command stops
 * before the window.
 */
#include "app/Settings.h"
#include "i18n/Translator.h"
#include "imaging/ImageFiles.h"
#include "matrix/TfVarnMapMatrix.h"
#include "placemarks/GridHandOver.h"
#include "placemarks/GridStitchCommand.h"
#include "platform/ScriptedUiService.h"

#include "ModalDriver.h"
#include "TempFolder.h"

#include <QSpinBox>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class GridStitchCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings = tSettings{};
        FillDictionary();
        // The command runs as the placemark grid stitch task, which TearDown sets back to 0.
        activeTask = kTaskPlacemarkGridStitch;
        std::filesystem::create_directories(folder.File("images"));
    }
    void TearDown() override
    {
        // Modal windows still open after a test are closed here, before the settings are reset.
        CloseModalWindows();
        Settings = tSettings{};
        activeTask = 0;
    }

    std::string Pattern(const std::string& text)
    {
        // Each call overwrites the same alps.pgp, and the returned path is the answer pushed for
        // the file request.
        const std::string path = folder.File("alps.pgp");
        std::ofstream(path) << text;
        return path;
    }
    void Images(int count)
    {
        // The images are 40 x 30 in one colour and named 1.jpg, 2.jpg and so on, without leading
        // zeros.
        Bitmap image(40, 30, tPixelFormat::pf24bit);
        image.fill(0x336699);
        for (int n = 1; n <= count; ++n)
            SaveMapImage(folder.File("images/" + std::to_string(n) + ".jpg"), image, 1, 2, 90);
    }

    TempFolder folder;
    ScriptedUiService ui;
    // scopedUi is declared after ui, so ui is built before it is installed and destroyed only
    // after it is removed.
    ScopedUiService scopedUi{ui};
};

} // namespace

TEST_F(GridStitchCommandTest, OpensTheMatrixWindowWithTheGridAndItsImages)
{
    // Names in other letter case count; P3lon is missing, so the corners do not calibrate.
    ui.Push(QString::fromStdString(Pattern("[GRID]\nnumrows=2\nNumCols=2\nOverlapping=40\n"
                                           "[calibration]\nP1lat=47.5\nP1lon=11\nP2lat=47.5\nP2lon=11.2\nP3lat=47.4\n")));
    ui.Push(QString::fromStdString(folder.File("images")));
    Images(4);
    int rows = 0, cols = 0;
    // The callback answers the next modal matrix window: it reads the grid from the spin boxes,
    // then rejects the window so that RunGridStitch returns.
    AnswerNextModalOf<TfVarnMapMatrix>([&](TfVarnMapMatrix* matrix) {
        rows = matrix->findChild<QSpinBox*>("seNumRows")->value();
        cols = matrix->findChild<QSpinBox*>("seNumCols")->value();
        matrix->done(QDialog::Rejected);
    });
    RunGridStitch(nullptr);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 2);
    // Overlapping=40 in the pattern becomes the ratio 0.4.
    EXPECT_FLOAT_EQ(gridOverlapRatio, 0.4f);
    EXPECT_EQ(gridImageFolder, folder.File("images"));
    EXPECT_FALSE(gridCalibrated);
    EXPECT_EQ(ui.lastOpenRequest().filters.front().patterns, QStringLiteral("*.pgp"));
}

TEST_F(GridStitchCommandTest, AMissingImageOrABadPatternStopsBeforeTheWindow)
{
    // 4 x 4 wants 01.jpg .. 16.jpg: "1.jpg" does not count.
    ui.Push(QString::fromStdString(Pattern("[Grid]\nNumRows=4\nNumCols=4\nOverlapping=10\n")));
    ui.Push(QString::fromStdString(folder.File("images")));
    ui.Push(false); // do not search another folder
    Images(1);
    RunGridStitch(nullptr);
    // Three questions are asked: the pattern file, the image folder and the confirmation about the
    // missing file.
    ASSERT_EQ(ui.asked().size(), 3);
    EXPECT_TRUE(ui.asked()[2].startsWith("confirm: ")) << ui.asked()[2].toStdString();
    EXPECT_TRUE(ui.asked()[2].contains(QString::fromStdString(folder.File("images/01.jpg")))) << ui.asked()[2].toStdString();

    const struct {
        const char* pattern;
        const char* says;
    } cases[] = {
        {"[settings]\nNumRows=2\n", "is no"},
        {"[Grid]\nNumRows=0\nNumCols=3\nOverlapping=10\n", "Bad grid"},
    };
    for (const auto& c : cases) {
        ui.Push(QString::fromStdString(Pattern(c.pattern)));
        const int before = static_cast<int>(ui.asked().size());
        RunGridStitch(nullptr);
        // A bad pattern ends after two questions, the file request and the message, so no folder
        // is ever asked for.
        ASSERT_EQ(ui.asked().size(), before + 2) << c.pattern;
        EXPECT_TRUE(ui.asked().back().contains(QString::fromLatin1(c.says))) << ui.asked().back().toStdString();
    }
}
