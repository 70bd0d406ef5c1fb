/*
 * Drives the map-matrix window through loading, resizing, selecting, adjusting, compressing and
 * closing a grid of single maps written into a temporary folder. Selection dialogs are answered by
 * scripted modal handlers. Open-file answers, yes/no answers and shown messages go through a
 * scripted UI service that the fixture installs. Global settings and the active task are reset
 * around each test, and window placement is written to an ini file in the temporary folder.
 * Several tests also damage files or settings and check that the general error report names the
 * cause while the window keeps working.
 */
#include "adjust/forms/TfAdjust.h"
#include "settings/forms/ApplicationSettings.h"
#include "settings/forms/OddSettingsReport.h"
#include "app/forms/TfSelection.h"
#include "i18n/Translator.h"
#include "imaging/ImageFiles.h"
#include "app/forms/TfTimerMsg.h"
#include "matrix/forms/TfVarnMapMatrix.h"
#include "placemarks/GridHandOver.h"
#include "platform/IniFile.h"
#include "platform/forms/NumberField.h"
#include "platform/forms/ErrorReport.h"
#include "platform/forms/ScriptedUiService.h"

#include "BadMapFiles.h"
#include "ModalDriver.h"
#include "TempFolder.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class MapMatrixTest : public ::testing::Test {
protected:
    // Placement and other settings writes go to an ini in the temporary folder, and the maps live
    // in its "Maps" subfolder.
    void SetUp() override
    {
        Settings = tSettings{};
        FillDictionary();
        activeTask = kTaskMapMatrix;
        settingsFilePath = folder.File("korvath.ini");
        maps = folder.path() / "Maps";
        std::filesystem::create_directory(maps);
    }
    void TearDown() override
    {
        // Modal windows a test left open are closed before the globals are reset, so the next test
        // starts with defaults and no dialog.
        CloseModalWindows();
        Settings = tSettings{};
        activeTask = 0;
    }

    // A small map file whose colour tells its cell apart.
    std::string WriteMap(const std::string& name, int shade)
    {
        // Each map is a 24 x 16 bitmap of one colour, built from shade and 255 - shade, so maps
        // with different shades differ; the format follows the file's extension.
        Bitmap bitmap(24, 16, tPixelFormat::pf24bit);
        bitmap.fill(MakeColour(shade, 255 - shade, 128));
        const std::string path = (maps / name).string();
        SaveMapImage(path, bitmap, GraphicFormatOf(name), tPixelFormat::pf24bit, 90);
        return path;
    }

    // Answers the two selection dialogs of Load all maps with the given entries.
    static void AnswerSequenceAndOrder(int sequence, int order, QStringList* orderEntries = nullptr)
    {
        // The handler for the second dialog is registered inside the first one, before the key
        // press that closes it. It is then waiting when the order dialog opens. Key_0 + n presses
        // the digit of entry n, as the "&n" labels show.
        AnswerNextModal([=](QWidget* modal) {
            auto* first = qobject_cast<TfSelection*>(modal);
            ASSERT_NE(first, nullptr);
            AnswerNextModal([=](QWidget* second) {
                auto* dialog = qobject_cast<TfSelection*>(second);
                ASSERT_NE(dialog, nullptr);
                // Entry buttons are numbered from 1, and the loop stops at the first number that
                // has no button.
                if (orderEntries)
                    for (int i = 1; dialog->entryButton(i); ++i)
                        *orderEntries << dialog->entryButton(i)->text();
                QTest::keyClick(dialog->focusWidget(), Qt::Key(Qt::Key_0 + order));
            });
            QTest::keyClick(first->focusWidget(), Qt::Key(Qt::Key_0 + sequence));
        });
    }

    static std::vector<std::string> Names(TfVarnMapMatrix& window)
    {
        std::vector<std::string> names;
        for (const tSingleMap& map : window.maps().maps)
            names.push_back(map.name);
        return names;
    }

    TempFolder folder;
    std::filesystem::path maps;
    ScriptedUiService ui;
    // The scope is declared after ui, so it installs the service once ui exists and is removed
    // before ui is destroyed.
    ScopedUiService scope{ui};
};

} // namespace

TEST_F(MapMatrixTest, LoadsAFolderByTheA1PatternAndWritesItsPlacement)
{
    int shade = 0;
    // The shades run 20, 40 and so on up to 200; x1.png does not appear among the loaded names.
    for (const char* name : {"a1.bmp", "a2.bmp", "A3.BMP", "b1.bmp", "b2.bmp", "b3.bmp", "c1.bmp", "c2.bmp", "c3.bmp", "x1.png"})
        WriteMap(name, shade += 20);
    TfVarnMapMatrix window;
    window.show();
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("bExecute"))->isEnabled());

    QStringList orderEntries;
    // Sequence 1 and order 2 choose the "A1 pattern" entry that is checked below.
    AnswerSequenceAndOrder(1, 2, &orderEntries);
    ui.Push(QString::fromStdString((maps / "a1.bmp").string()));
    window.LoadAllMaps();

    EXPECT_EQ(orderEntries, QStringList({QStringLiteral("&1  alphabetical order"), QStringLiteral("&2  A1 pattern"),
                                         QStringLiteral("&3  1A pattern"), QStringLiteral("&4  11 pattern"),
                                         QStringLiteral("&5  AA pattern")}));
    EXPECT_EQ(ui.lastOpenRequest().title, QStringLiteral("select first map file (top left)"));
    EXPECT_EQ(ui.lastOpenRequest().filterIndex, 1) << "jpg preselected by the default graphicFormat";
    // Names are lower case even for "A3.BMP", and they are stored row by row.
    EXPECT_EQ(Names(window), (std::vector<std::string>{"a1", "a2", "a3", "b1", "b2", "b3", "c1", "c2", "c3"}));
    const tSingleMap& a3 = window.maps().maps[2];
    EXPECT_EQ(a3.fileName, (maps / "A3.BMP").string()) << "opened by its name on disk";
    ASSERT_TRUE(a3.bitmap);
    EXPECT_EQ(a3.bitmap->width(), 24);
    EXPECT_EQ(a3.bitmap->format(), tPixelFormat::pf8bit) << "single maps held with 256 colours by default";
    EXPECT_TRUE(window.mapsLoaded());
    EXPECT_EQ(window.mapFormat(), 0);
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("bExecute"))->isEnabled());
    EXPECT_EQ(window.currentMap(), 0);

    window.move(40, 50);
    window.resize(900, 640);
    // The first close is answered "no" to discarding the loaded maps; only the second, answered
    // "yes", closes and writes the placement.
    ui.Push(false);
    window.close();
    EXPECT_TRUE(window.isVisible()) << "declining to discard the maps keeps the window";
    ui.Push(true);
    window.close();
    EXPECT_FALSE(window.isVisible());
    const IniFile saved(settingsFilePath);
    EXPECT_EQ(saved.ReadInteger("mapmatrix", "width", 0), 900);
    EXPECT_EQ(saved.ReadInteger("mapmatrix", "height", 0), 640);
    EXPECT_FALSE(saved.ValueExists("mapmatrix", "maximized"));

    // A new window reads its size back from the same ini file.
    TfVarnMapMatrix again;
    EXPECT_EQ(again.size(), QSize(900, 640)) << "the placement survives";
}

TEST_F(MapMatrixTest, MismatchingFirstFileIsNamedAndNothingLoads)
{
    WriteMap("abc.bmp", 10);
    TfVarnMapMatrix window;
    window.show();
    AnswerSequenceAndOrder(1, 2);
    ui.Push(QString::fromStdString((maps / "abc.bmp").string()));
    window.LoadAllMaps();
    ASSERT_FALSE(ui.asked().isEmpty());
    // "abc" has no letter-digit shape, so the load stops at the first file and names it.
    EXPECT_EQ(ui.asked().last(), QStringLiteral("message: Selected file name abc does not correspond to the pattern a1"));
    EXPECT_FALSE(window.mapsLoaded());
}

TEST_F(MapMatrixTest, LoadingLateKeepsOnlyNamesAndAGapBlocksTheStitch)
{
    Settings.stitch.LoadNotUntil = true;
    for (const char* name : {"a1.jpg", "a2.jpg", "b1.jpg"})
        WriteMap(name, 90);
    // With a 2 x 2 matrix and three files, the fourth cell gets an empty name.
    Settings.stitch.defaultRows = 2;
    Settings.stitch.defaultCols = 2;
    TfVarnMapMatrix window;
    EXPECT_FALSE(Settings.stitch.showSingleMaps) << "loading late switches showing off";
    window.show();
    AnswerSequenceAndOrder(1, 2);
    ui.Push(QString::fromStdString((maps / "a1.jpg").string()));
    window.LoadAllMaps();
    EXPECT_EQ(Names(window), (std::vector<std::string>{"a1", "a2", "b1", ""}));
    for (const tSingleMap& map : window.maps().maps)
        EXPECT_FALSE(map.bitmap) << map.name;
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("bExecute"))->isEnabled()) << "b2 is missing";

    // The name is written in red in its cell.
    const QImage shown = window.grab().toImage();
    // Cell rectangles are in the matrix view's coordinates, so the view's y offset is added when
    // reading the grabbed window. The 4 pixel inset keeps the search off the cell border.
    const tMatrixRect cell = window.maps().maps[0].matrixRect;
    bool red = false;
    for (int y = cell.top + 4; y < cell.bottom - 4 && !red; ++y)
        for (int x = cell.left + 4; x < cell.right - 4 && !red; ++x)
            red = shown.pixelColor(x, y + window.findChild<QWidget*>(QStringLiteral("iMatrix"))->y()) == QColor(Qt::red);
    EXPECT_TRUE(red);
    ui.Push(true);
    window.close();
}

TEST_F(MapMatrixTest, SizeChangesWaitForNewMatrixUnlessImmediate)
{
    TfVarnMapMatrix window;
    window.show();
    auto* rows = window.findChild<NumberField*>(QStringLiteral("seNumRows"));
    // Without ImmediatelyMatrixChange, a new size waits for New matrix; the default matrix has 3
    // rows and 3 columns, so 5 rows give 15 cells.
    rows->setValue(5);
    EXPECT_EQ(window.maps().rowCount, 3);
    window.findChild<QPushButton*>(QStringLiteral("bNewMatrix"))->click();
    EXPECT_EQ(window.maps().rowCount, 5);
    EXPECT_EQ(window.maps().maps.size(), 15u);

    Settings.stitch.ImmediatelyMatrixChange = true;
    window.setMapsLoaded(true);
    // With maps loaded, an immediate change asks first; "no" keeps 5 rows and resets the field,
    // and "yes" rebuilds and unloads the maps.
    ui.Push(false);
    rows->setValue(2);
    EXPECT_EQ(window.maps().rowCount, 5) << "declined";
    EXPECT_EQ(rows->value(), 5) << "the field goes back";
    ui.Push(true);
    rows->setValue(2);
    EXPECT_EQ(window.maps().rowCount, 2);
    EXPECT_FALSE(window.mapsLoaded());

    // A 999 x 999 matrix would be 998001 cells, far past 32767, so the window keeps a smaller one.
    window.findChild<NumberField*>(QStringLiteral("seNumCols"))->setValue(999);
    rows->setValue(999);
    EXPECT_LE(window.maps().maps.size(), 32767u) << "a matrix beyond the 16-bit map index is refused";
    window.close();
}

TEST_F(MapMatrixTest, KeysAndClicksSelectAndTheTaskFixesTheMatrix)
{
    TfVarnMapMatrix window;
    window.show();
    QWidget* view = window.findChild<QWidget*>(QStringLiteral("iMatrix"));
    view->setFocus();
    // On a 3 x 3 matrix: End goes to the row's last cell (2), PageDown to the last row (8), Up one
    // row back (5).
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(window.currentMap(), 2);
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_EQ(window.currentMap(), 8);
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(window.currentMap(), 5);
    const tMatrixRect cell = window.maps().maps[3].matrixRect;
    QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, QPoint(cell.left + 5, cell.top + 5));
    EXPECT_EQ(window.currentMap(), 3);
    window.close();

    // Under the placemark grid task the matrix is fixed, so New matrix, Load all and the row count
    // are disabled.
    activeTask = kTaskPlacemarkGridStitch;
    TfVarnMapMatrix grid;
    grid.show();
    EXPECT_FALSE(grid.findChild<QPushButton*>(QStringLiteral("bNewMatrix"))->isEnabled());
    EXPECT_FALSE(grid.findChild<QPushButton*>(QStringLiteral("bLoadAll"))->isEnabled());
    EXPECT_FALSE(grid.findChild<NumberField*>(QStringLiteral("seNumRows"))->isEnabled());
    grid.close();
}

TEST_F(MapMatrixTest, PlacemarkGridFillsItselfFromTheNumberedImages)
{
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg"})
        WriteMap(name, 40);
    tGridHandOver grid;
    grid.imageFolder = maps.string();
    activeTask = kTaskPlacemarkGridStitch;
    TfVarnMapMatrix window(nullptr, grid);
    // The cells fill from the handed-over folder's numbered images, 1 to 4, in order.
    window.RebuildForSize(2, 2);
    window.show();
    EXPECT_EQ(Names(window), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(window.maps().maps[3].fileName, (maps / "4.jpg").string());
    EXPECT_TRUE(window.maps().maps[3].bitmap);
    EXPECT_TRUE(window.mapsLoaded());
    EXPECT_EQ(window.mapFormat(), 1);
    ui.Push(true);
    window.close();
}

TEST_F(MapMatrixTest, ExitEndsAtOnceWithoutQuestionsOrPlacement)
{
    bool exited = false;
    // ProgramExit returns a reference to the replaceable exit function; it is restored after the
    // block so later tests get the real one.
    auto saved = TfVarnMapMatrix::ProgramExit();
    TfVarnMapMatrix::ProgramExit() = [&] { exited = true; };
    {
        TfVarnMapMatrix window;
        window.show();
        window.setMapsLoaded(true);
        for (QAction* action : window.findChildren<QAction*>())
            if (action->text() == QStringLiteral("E&xit"))
                action->trigger();
    }
    TfVarnMapMatrix::ProgramExit() = saved;
    EXPECT_TRUE(exited);
    // Exit asks no question even with maps loaded and writes no placement, so no settings file
    // appears.
    EXPECT_TRUE(ui.asked().isEmpty());
    EXPECT_FALSE(std::filesystem::exists(settingsFilePath));
}

TEST_F(MapMatrixTest, CompressWritesJpegCopiesAndNeverTouchesTheOriginals)
{
    for (const char* name : {"a1.bmp", "a2.jpg"})
        WriteMap(name, 70);
    const std::string originalBmp = TempFolder::Read((maps / "a1.bmp").string());
    const std::string originalJpg = TempFolder::Read((maps / "a2.jpg").string());
    Settings.stitch.defaultRows = 1;
    Settings.stitch.defaultCols = 2;
    TfVarnMapMatrix window;
    window.show();
    // Order 1 is alphabetical; only a1.bmp loads, and a2.jpg is then put into cell 1 by hand.
    AnswerSequenceAndOrder(1, 1);
    ui.Push(QString::fromStdString((maps / "a1.bmp").string()));
    window.LoadAllMaps(); // takes a1.bmp only: the first file's extension decides
    window.SelectMap(1);
    ui.Push(QString::fromStdString((maps / "a2.jpg").string()));
    EXPECT_TRUE(window.LoadSingleMap());
    EXPECT_EQ(ui.lastOpenRequest().title, QStringLiteral("select map file for 1. row and 2. col"));

    // Each map is saved as a JPEG copy. The .bmp gives a1.jpg, while the existing .jpg gets the
    // new name a2_q70.jpg, so both originals stay byte for byte the same.
    window.CompressAllSingleMaps();
    EXPECT_EQ(ui.asked().last(), QStringLiteral("message: 2 map files saved"));
    EXPECT_TRUE(std::filesystem::exists(maps / "a1.jpg"));
    EXPECT_TRUE(std::filesystem::exists(maps / "a2_q70.jpg"));
    EXPECT_EQ(TempFolder::Read((maps / "a1.bmp").string()), originalBmp);
    EXPECT_EQ(TempFolder::Read((maps / "a2.jpg").string()), originalJpg);
    std::unique_ptr<Bitmap> copy;
    LoadMapImage((maps / "a1.jpg").string(), copy, false);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->width(), 24);

    // On the second run both copies exist: keeping a1.jpg and replacing a2_q70.jpg leaves one file
    // saved.
    ui.Push(false); // a1.jpg exists: keep it
    ui.Push(true);  // a2_q70.jpg exists: replace it
    window.CompressAllSingleMaps();
    EXPECT_EQ(ui.asked().last(), QStringLiteral("message: 1 map files saved"));
    ui.Push(true);
    window.close();
}

TEST_F(MapMatrixTest, AdjustingAMapGivesItsNeighboursToCompareAndKeepsTheResult)
{
    int shade = 0;
    for (const char* name : {"a1.png", "a2.png", "b1.png", "b2.png"})
        WriteMap(name, shade += 40);
    Settings.stitch.defaultRows = 2;
    Settings.stitch.defaultCols = 2;
    TfVarnMapMatrix window;
    window.show();
    AnswerSequenceAndOrder(1, 2);
    ui.Push(QString::fromStdString((maps / "a1.png").string()));
    window.LoadAllMaps();
    ASSERT_EQ(window.maps().maps.size(), 4u);

    // b2: its upper neighbour a2 and its left neighbour b1 to compare with.
    window.SelectMap(3);
    // The flags are read inside the handler, because the adjust window is modal and gone once
    // AdjustCurrentMap returns.
    bool checks[2] = {false, false};
    AnswerNextModalOf<TfAdjust>([&](TfAdjust* adjust) {
        checks[0] = adjust->findChild<QPushButton*>("sbCheckLeft")->isEnabled();
        checks[1] = adjust->findChild<QPushButton*>("sbCheckUpper")->isEnabled();
        adjust->SetTypedAngle(90, 0);
        adjust->findChild<QPushButton*>("sbRight")->click();
        adjust->findChild<QPushButton*>("bbAccept")->click();
    });
    window.AdjustCurrentMap();
    EXPECT_TRUE(checks[0]);
    EXPECT_TRUE(checks[1]);
    const tSingleMap& b2 = window.maps().maps[3];
    ASSERT_TRUE(b2.bitmap);
    // Turning by 90 degrees swaps the 24 x 16 map to 16 x 24, which shows the accepted result was
    // stored in the cell.
    EXPECT_EQ(b2.bitmap->width(), 16) << "turned by 90 degrees";
    EXPECT_EQ(b2.bitmap->height(), 24);
    ui.Push(true);
    window.close();
}

TEST_F(MapMatrixTest, AdjustingAnEmptyCellSaysWhyNothingOpens)
{
    TfVarnMapMatrix window;
    window.show();
    QString told;
    // The message's text is kept and the message accepted, so AdjustCurrentMap returns instead of
    // waiting.
    AnswerNextModalOf<TfTimerMsg>([&told](TfTimerMsg* message) {
        told = message->panel()->text();
        message->accept();
    });
    window.AdjustCurrentMap();
    EXPECT_EQ(told, QStringLiteral("This cell holds no map - load a single map first"));
}

namespace {

// What the general error report shows for an exception that escapes a command.
template <class Command>
void AsTheErrorReport(QWidget* window, Command command)
{
    // Only std::exception is caught and passed to ReportError, so the test sees what a user would;
    // other exceptions still escape.
    try {
        command();
    } catch (const std::exception& error) {
        ReportError(error, window);
    }
}

} // namespace

// A damaged or oversized map is named and costs nothing else: the other maps load, the bad one can be
// replaced, and the adjust command, whose neighbour it is, says so instead of opening.
TEST_F(MapMatrixTest, ADamagedOrOversizedMapIsNamedAndTheWindowGoesOn)
{
    int shade = 0;
    for (const char* name : {"a1.jpg", "a2.jpg", "b1.jpg", "b2.jpg", "good.jpg"})
        WriteMap(name, shade += 40);
    const std::string cut = (maps / "a2.jpg").string();
    // Cutting a2.jpg to 60 % of its size leaves a file the JPEG reader ends early on.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) * 6 / 10);
    // b1 has stray bytes after its first header segment: read whole, with a note in the status line.
    const std::string odd = (maps / "b1.jpg").string(), oddBytes = TempFolder::Read(odd);
    // In a JPEG, the first segment's two-byte big-endian length at offsets 4 and 5 counts itself
    // but not the 4 bytes before it. A length of 0x0010 (16) would put the insert at offset 20.
    const std::size_t afterApp0 = 4 + (std::size_t{static_cast<unsigned char>(oddBytes[4])} << 8 | static_cast<unsigned char>(oddBytes[5]));
    folder.Write("Maps/b1.jpg", oddBytes.substr(0, afterApp0) + "xyz" + oddBytes.substr(afterApp0));
    const std::string oversized = folder.Write("Maps/huge.bmp", OversizedRunLengthBmp());
    Settings.stitch.defaultRows = 2;
    Settings.stitch.defaultCols = 2;
    TfVarnMapMatrix window;
    window.show();

    AnswerSequenceAndOrder(1, 2);
    ui.Push(QString::fromStdString((maps / "a1.jpg").string()));
    AsTheErrorReport(&window, [&] { window.LoadAllMaps(); });
    ASSERT_FALSE(ui.asked().isEmpty());
    EXPECT_TRUE(ui.asked().last().contains(QString::fromStdString(cut))) << ui.asked().last().toStdString();
    EXPECT_TRUE(ui.asked().last().contains("Premature end of JPEG file")) << ui.asked().last().toStdString();
    EXPECT_EQ(Names(window), (std::vector<std::string>{"a1", "a2", "b1", "b2"})) << "every map has its file";
    // Cell 1 (a2) is left out, since its bitmap may be unusable after the failed read.
    for (int k : {0, 2, 3})
        EXPECT_FALSE(window.maps().maps[static_cast<size_t>(k)].bitmap->empty()) << k;
    const QString status = window.findChild<QStatusBar*>(QStringLiteral("sbStatus"))->currentMessage();
    EXPECT_TRUE(status.contains(QString::fromStdString(odd)) && status.contains("3 extraneous bytes")) << status.toStdString();
    // Saves a picture of the window only when the KORVATH_SHOT variable is set.
    if (const char* shot = std::getenv("KORVATH_SHOT"))
        window.grab().save(QString::fromLocal8Bit(shot));

    // b2 compares with its upper neighbour a2, which cannot be read: no adjust window, a message.
    window.SelectMap(3);
    const qsizetype before = ui.asked().size();
    AsTheErrorReport(&window, [&] { window.AdjustCurrentMap(); });
    // Exactly one new message, naming the unreadable neighbour, and no adjust window.
    ASSERT_EQ(ui.asked().size(), before + 1);
    EXPECT_TRUE(ui.asked().last().contains(QString::fromStdString(cut))) << ui.asked().last().toStdString();

    // The oversized map refused before anything is allocated; a sound one then takes the cell.
    window.SelectMap(1);
    ui.Push(QString::fromStdString(oversized));
    AsTheErrorReport(&window, [&] { window.LoadSingleMap(); });
    EXPECT_TRUE(ui.asked().last().contains(QString::fromStdString(oversized))) << ui.asked().last().toStdString();
    EXPECT_TRUE(ui.asked().last().contains("40000 x 30000 pixels is too large")) << ui.asked().last().toStdString();
    ui.Push(QString::fromStdString((maps / "good.jpg").string()));
    // With good.jpg in cell 1, all four cells hold maps, so Execute is enabled.
    EXPECT_TRUE(window.LoadSingleMap());
    EXPECT_EQ(window.maps().maps[1].bitmap->width(), 24);
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("bExecute"))->isEnabled());
    ui.Push(true);
    window.close();
}

// A value the settings dialog would not offer stays as the file has it; when it makes the stitch
// fail, the message names it with the range the dialog offers.
TEST_F(MapMatrixTest, ASettingThatMakesTheStitchFailIsNamed)
{
    for (const char* name : {"a1.png", "a2.png"})
        WriteMap(name, 60);
    Settings.stitch.defaultRows = 1;
    Settings.stitch.defaultCols = 2;
    // -7 lies outside the 10..250 range the settings dialog offers.
    Settings.stitch.SearchBandAlong = -7;
    TfVarnMapMatrix window;
    window.show();
    AnswerSequenceAndOrder(1, 2);
    ui.Push(QString::fromStdString((maps / "a1.png").string()));
    window.LoadAllMaps();
    // The error notes add the odd-setting explanation to the report; they are cleared afterward so
    // later tests get plain reports.
    SetErrorNotes(&OddSettingsNote); // as the program does at start
    // The band cannot be cut; the self-search window reports it through the general error report and
    // is then closed.
    AnswerNextModalOf<TfSelection>([](TfSelection* algorithm) {
        // The search window's handler is registered before key 1 picks the algorithm; it closes
        // the window once the error has been reported.
        AnswerNextModal([](QWidget* search) { search->close(); });
        QTest::keyClick(algorithm->focusWidget(), Qt::Key_1);
    });
    AsTheErrorReport(&window, [&] { window.Execute(); });
    SetErrorNotes(nullptr);
    ASSERT_FALSE(ui.asked().isEmpty());
    // All shown messages are joined, so the check passes whichever message carries the note.
    const QString shown = ui.asked().filter("message: ").join("|");
    EXPECT_TRUE(shown.contains("-7")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("The setting stitch.SearchBandAlong=-7 lies outside 10..250, the range of the settings dialog"))
        << shown.toStdString();
    ui.Push(true);
    window.close();
}
