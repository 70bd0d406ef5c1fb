// The road of one map matrix from end to end: four map files loaded into the map-matrix window,
// stitched by exact contact, shown in the map viewer and saved from there as PNG.

#include "settings/forms/ApplicationSettings.h"
#include "app/forms/TfSelection.h"
#include "app/forms/TfTimerMsg.h"
#include "i18n/Translator.h"
#include "imaging/ImageFiles.h"
#include "matrix/forms/TfVarnMapMatrix.h"
#include "platform/forms/LabeledEdit.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/ScriptedUiService.h"
#include "viewer/CalibrationPoints.h"
#include "viewer/forms/TGeoMap.h"
#include "viewer/forms/TfMapViewer.h"
#include "viewer/forms/TfVarnSave.h"

#include "ModalDriver.h"
#include "TempFolder.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct tCell {
    const char* file;
    int width, height;
    int x, y; // where exact contact places it: right of its left neighbour in row 1, else below its upper one
};

// a1 a2 / b1 b2, of unequal sizes, so the composition has an uncovered corner.
const tCell kCells[4] = {{"a1.png", 60, 40, 0, 0}, {"a2.png", 50, 44, 60, 0}, {"b1.png", 60, 30, 0, 40},
                         {"b2.png", 50, 30, 60, 44}};
constexpr int kResultWidth = 110, kResultHeight = 74;

// Colours of the halftone cube, so loading the maps with 256 colours keeps every pixel; each map
// has its own pattern, so a map put in the wrong place or shifted by a pixel shows.
Colour CellPixel(int cell, int x, int y)
{
    return MakeColour(51 * ((x + cell) % 6), 51 * ((y + 2 * cell) % 6), 51 * ((x / 5 + y / 3 + cell) % 6));
}

// Colours off the halftone cube, thousands of them, as in a photograph or a shaded map.
Colour PhotoPixel(int cell, int x, int y)
{
    return MakeColour((x * 4 + cell * 50) % 256, (y * 6 + x + cell * 20) % 256, (x * y / 5 + cell * 70 + (x ^ y) % 11) % 256);
}

using tCellPixel = Colour (*)(int, int, int);

// The result as the rules of composing say it must be: white, with every map drawn at its place.
Bitmap ExpectedResult(tCellPixel CellPixel = ::CellPixel)
{
    Bitmap result(kResultWidth, kResultHeight, tPixelFormat::pf24bit);
    result.fill(MakeColour(255, 255, 255));
    for (int cell = 0; cell < 4; ++cell)
        for (int y = 0; y < kCells[cell].height; ++y)
            for (int x = 0; x < kCells[cell].width; ++x)
                result.setPixelColour(kCells[cell].x + x, kCells[cell].y + y, CellPixel(cell, x, y));
    return result;
}

// The number of pixels in which the two differ; -1 when their sizes do.
int DifferentPixels(const Bitmap& a, const Bitmap& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return -1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixelColour(x, y) != b.pixelColour(x, y);
    return differing;
}

class StitchToViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings = tSettings{};
        FillDictionary();
        activeTask = kTaskMapMatrix;
        settingsFilePath = folder.File("korvath.ini");
        Settings.stitch.defaultRows = 2;
        Settings.stitch.defaultCols = 2;
        Settings.stitch.stitchedMapPixelIx = 2;
        DeriveResultPixelFormat();
        Settings.stitch.MaximizeMapViewer = false;
        maps = folder.path() / "maps";
        saved = folder.path() / "saved";
        std::filesystem::create_directory(maps);
        std::filesystem::create_directory(saved);
        Settings.files.stitchedMapsDirectory = saved.string();
        WriteMaps(CellPixel);
    }

    void WriteMaps(tCellPixel pixel)
    {
        for (int cell = 0; cell < 4; ++cell) {
            Bitmap map(kCells[cell].width, kCells[cell].height, tPixelFormat::pf24bit);
            for (int y = 0; y < map.height(); ++y)
                for (int x = 0; x < map.width(); ++x)
                    map.setPixelColour(x, y, pixel(cell, x, y));
            SaveMapImage((maps / kCells[cell].file).string(), map, tGraphicFormat::Png, tPixelFormat::pf24bit, 90);
        }
    }
    void TearDown() override
    {
        CloseModalWindows();
        Settings = tSettings{};
        DeriveResultPixelFormat();
        activeTask = 0;
    }

    // "Load all maps": rows first, the A1 pattern, the top-left file.
    void LoadAllMaps(TfVarnMapMatrix& window)
    {
        AnswerNextModalOf<TfSelection>([](TfSelection* sequence) {
            AnswerNextModalOf<TfSelection>([](TfSelection* order) { QTest::keyClick(order->focusWidget(), Qt::Key_2); });
            QTest::keyClick(sequence->focusWidget(), Qt::Key_1);
        });
        ui.Push(QString::fromStdString((maps / "a1.png").string()));
        window.LoadAllMaps();
    }

    // In the save dialog: PNG, 24 bit, the name "result", then "Save".
    static void SaveAsPng(TfVarnSave* dialog)
    {
        for (const char* group : {"rgFileFormat", "rgPixelFormat"}) {
            const QString item = group == std::string("rgFileFormat") ? QStringLiteral("png") : QStringLiteral(" 24 Bits  ");
            for (QRadioButton* button : dialog->findChild<RadioGroup*>(group)->findChildren<QRadioButton*>())
                if (button->text() == item)
                    button->click();
        }
        dialog->findChild<LabeledEdit*>("leFile")->setText(QStringLiteral("result"));
        dialog->findChild<QPushButton*>("sbSave")->click();
    }

    TempFolder folder;
    std::filesystem::path maps, saved;
    ScriptedUiService ui;
    ScopedUiService scope{ui};
};

} // namespace

TEST_F(StitchToViewerTest, ExactContactResultIsShownAndSavedPixelForPixel)
{
    TfVarnMapMatrix window;
    window.show();
    LoadAllMaps(window);
    ASSERT_TRUE(window.mapsLoaded());
    const Bitmap expected = ExpectedResult();

    bool viewerShown = false;
    bool savedFromViewer = false;
    AnswerNextModalOf<TfSelection>([&](TfSelection* algorithm) {
        // "Loading map" goes on its own after three seconds; a key ends it at once.
        AnswerNextModalOf<TfTimerMsg>([](TfTimerMsg* message) { QTest::keyClick(message, Qt::Key_Space); });
        AnswerNextModalOf<TfMapViewer>([&](TfMapViewer* viewer) {
            viewerShown = true;
            const TGeoMap& map = *viewer->gmMap();
            EXPECT_EQ(map.MapWidth(), kResultWidth);
            EXPECT_EQ(map.MapHeight(), kResultHeight);
            EXPECT_EQ(map.MapImage().format(), tPixelFormat::pf24bit);
            // A pixel of each map near its own top-left corner, and the corner no map covers.
            for (int cell = 0; cell < 4; ++cell)
                EXPECT_EQ(map.MapImage().pixelColour(kCells[cell].x + 1, kCells[cell].y + 2), CellPixel(cell, 1, 2))
                    << kCells[cell].file;
            EXPECT_EQ(map.MapImage().pixelColour(5, 72), MakeColour(255, 255, 255));
            EXPECT_EQ(DifferentPixels(map.MapImage(), expected), 0);
            EXPECT_EQ(map.CalibPointCount(), 0) << "a stitched matrix carries no calibration";

            AnswerNextModalOf<TfVarnSave>([&](TfVarnSave* dialog) {
                AnswerNextModalOf<TfTimerMsg>([](TfTimerMsg* message) { message->accept(); });
                SaveAsPng(dialog);
                savedFromViewer = !dialog->isVisible();
            });
            viewer->findChild<QPushButton*>("bSave")->click();
            ui.Push(true);
            viewer->findChild<QPushButton*>("bClose")->click();
        }, 10000);
        QTest::keyClick(algorithm->focusWidget(), Qt::Key_6);
    });
    window.Execute();

    EXPECT_TRUE(viewerShown);
    EXPECT_TRUE(savedFromViewer);
    EXPECT_FALSE(window.mapsLoaded()) << "cleared once the result has been shown";
    EXPECT_TRUE(ui.asked().contains(QStringLiteral("confirm: ") + QString::fromStdString(TranslateText("close view of_result_map", kEnglish))));

    std::unique_ptr<Bitmap> file;
    ASSERT_TRUE(LoadMapImage((saved / "result.png").string(), file, false));
    ASSERT_TRUE(file);
    EXPECT_EQ(DifferentPixels(*file, expected), 0);

    window.close();
}

TEST_F(StitchToViewerTest, MapsHeldAt8BitGiveAFullColourResult)
{
    ASSERT_TRUE(Settings.stitch.singleMaps8bit) << "the default";
    WriteMaps(PhotoPixel);
    TfVarnMapMatrix window;
    window.show();
    LoadAllMaps(window);
    const Bitmap expected = ExpectedResult(PhotoPixel);
    int differing = -2;
    AnswerNextModalOf<TfSelection>([&](TfSelection* algorithm) {
        AnswerNextModalOf<TfTimerMsg>([](TfTimerMsg* message) { QTest::keyClick(message, Qt::Key_Space); });
        AnswerNextModalOf<TfMapViewer>([&](TfMapViewer* viewer) {
            differing = DifferentPixels(viewer->gmMap()->MapImage(), expected);
            ui.Push(true);
            viewer->findChild<QPushButton*>("bClose")->click();
        }, 10000);
        QTest::keyClick(algorithm->focusWidget(), Qt::Key_6);
    });
    window.Execute();
    EXPECT_EQ(differing, 0) << "every pixel in the files' own colours, none posterised to the palette";
    window.close();
}
