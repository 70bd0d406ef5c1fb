/*
 * Tests for the map-saving dialog TfVarnSave. Each test sets the global Settings and activeTask,
 * builds the dialog over a small synthetic map, and drives its child controls by object name. It
 * then presses Save and checks the files that appear in a temporary folder, along with the
 * questions and messages recorded by a scripted UI service. The fixture points the stitched-maps
 * folder at that temporary folder, so every save lands there unless a test changes the folder.
 * Answers to confirmations and folder pickers are queued with ui.Push before the click that asks
 * for them.
 */
#include "viewer/forms/TfVarnSave.h"

#include "settings/forms/ApplicationSettings.h"
#include "app/forms/TfTimerMsg.h"
#include "i18n/Translator.h"
#include "imaging/Bitmap.h"
#include "imaging/ImageFiles.h"
#include "imaging/PixelConversion.h"
#include "platform/forms/LabeledEdit.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/ScriptedUiService.h"
#include "viewer/CalibrationFiles.h"
#include "viewer/CalibrationPoints.h"

#include "ModalDriver.h"
#include "TempFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// A small map with smooth colour ramps in both directions, so that a flipped, mirrored or
// channel-swapped file shows, and JPEG stays close to it.
Bitmap RampMap()
{
    // Channel values stay inside 0..255 across the whole 48×40 map: at the far corner (47,39) the
    // colour is (235, 234, 200 - 86*2 = 28).
    Bitmap map(48, 40, tPixelFormat::pf24bit);
    for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x)
            map.setPixelColour(x, y, MakeColour(x * 5, y * 6, 200 - (x + y) * 2));
    return map;
}

// The nine points of the map above: 50..49 north, 10..11 east.
tCalibPointSet Calibrate(int width, int height)
{
    // Slot 0 of points is never written; points are stored under 1..9, so the dialog's list shows
    // nine rows in that order.
    tCalibPointSet set;
    auto& calibPoints = set.points;
    // Corners 1..4, edge midpoints 5..8, centre 9.
    const int places[9][2] = {{0, 0}, {width, 0}, {0, height}, {width, height}, {width / 2, 0},
                              {width / 2, height}, {0, height / 2}, {width, height / 2}, {width / 2, height / 2}};
    for (int k = 0; k < 9; ++k) {
        // Latitude falls linearly from 50 at y = 0 to 49 at y = height, and longitude rises from
        // 10 at x = 0 to 11 at x = width. For example, point 4 at (48,40) gives 49°, 11°.
        const double lat = 50 - places[k][1] / static_cast<double>(height);
        const double lon = 10 + places[k][0] / static_cast<double>(width);
        calibPoints[static_cast<size_t>(k + 1)] = {lat, lon, places[k][0], places[k][1], kCalibGiven};
    }
    set.available = true;
    return set;
}

class MapSaveDialogTest : public ::testing::Test {
protected:
    // Every test starts from default settings with the map-matrix task and the translation
    // dictionary loaded. Only the stitched-maps folder is redirected to the test's own temporary
    // folder.
    void SetUp() override
    {
        Settings = tSettings{};
        activeTask = kTaskMapMatrix;
        FillDictionary();
        Settings.files.stitchedMapsDirectory = folder.path().string();
    }
    void TearDown() override
    {
        // Any modal window still open is closed before the globals are reset, so the next test
        // cannot inherit a dialog or settings from this one.
        CloseModalWindows();
        Settings = tSettings{};
        activeTask = 0;
    }

    // Looks a control up by object name anywhere under the dialog. A missing name is reported as a
    // non-fatal failure that carries the name.
    template <class T>
    static T* Control(const QWidget& dialog, const char* name)
    {
        T* control = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // File format indexes are 0 bmp, 1 jpg, 2 png and 3 tif, matching the extension list used
    // further down. The name goes into the file field exactly as typed, extension and blanks
    // included.
    static void Choose(TfVarnSave& dialog, int fileFormat, int pixelFormat, const QString& name)
    {
        Control<RadioGroup>(dialog, "rgFileFormat")->SetItemIndex(fileFormat);
        Control<RadioGroup>(dialog, "rgPixelFormat")->SetItemIndex(pixelFormat);
        Control<LabeledEdit>(dialog, "leFile")->setText(name);
    }
    static void Save(TfVarnSave& dialog) { Control<QPushButton>(dialog, "sbSave")->click(); }

    // Names are sorted so that expected listings can be written in a fixed order, whatever order
    // the directory yields them in.
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder;
    // Declared before scope because members are built in declaration order and scope is
    // constructed from ui. For as long as the fixture lives, confirmations, messages and folder
    // picks go to this scripted service.
    ScriptedUiService ui;
    ScopedUiService scope{ui};
    const Bitmap map = RampMap();
};

} // namespace

// Each row sets task-specific settings on top of a fresh tSettings whose stitched folder is the
// temp folder, then checks the initial control state. Row two shows graphic format 4 mapping to
// the jpg index and an unset quality appearing as 70; row three shows the tif choice disabling
// compression.
TEST_F(MapSaveDialogTest, InitialChoicesFollowTheSettingsOfTheMapsRoad)
{
    const TempFolder singles;
    const struct {
        const char* name;
        uint8_t task;
        std::function<void()> settings;
        int fileFormat, pixelFormat, quality;
        const char* extension;
        bool compressionEnabled;
        std::string folder;
    } rows[] = {
        {"stitched, png", kTaskMapMatrix,
         [] {
             Settings.stitch.graphicFormat = 2, Settings.stitch.stitchedMapPixelIx = 2;
             Settings.stitch.compressionQuality = 40;
         },
         2, 2, 40, "png", true, folder.path().string()},
        // "All files" is shown as jpg; a stitched-maps folder that is gone falls back to the single maps'.
        {"stitched, all files", kTaskPlacemarkGridStitch,
         [&] {
             Settings.stitch.graphicFormat = 4, Settings.stitch.stitchedMapPixelIx = 0;
             Settings.files.stitchedMapsDirectory = folder.File("gone");
             Settings.files.singleMapsDirectory = singles.path().string();
         },
         1, 0, 70, "jpg", true, singles.path().string()},
        // A capture takes the capture settings, whatever the stitch settings say.
        {"capture, tiff", kTaskGoogleEarth,
         [] {
             Settings.plus.graphicFormat = 3, Settings.plus.pixelIx = 0, Settings.plus.compressionQuality = 90;
             Settings.stitch.graphicFormat = 2, Settings.files.stitchedMapsDirectory.clear();
         },
         3, 0, 90, "tif", false, QDir::homePath().toStdString()},
    };
    for (const auto& row : rows) {
        Settings = tSettings{};
        Settings.files.stitchedMapsDirectory = folder.path().string();
        activeTask = row.task;
        // The lambda runs after the reset, so it can override the stitched folder, clear it, or
        // point it somewhere that does not exist.
        row.settings();
        // The suggested name loses its image extension even in upper case: "Alps tour.JPG" becomes
        // "Alps tour".
        const TfVarnSave dialog(map, "/home/u/maps/Alps tour.JPG");
        EXPECT_EQ(Control<RadioGroup>(dialog, "rgFileFormat")->ItemIndex(), row.fileFormat) << row.name;
        EXPECT_EQ(Control<RadioGroup>(dialog, "rgPixelFormat")->ItemIndex(), row.pixelFormat) << row.name;
        EXPECT_EQ(Control<QSlider>(dialog, "tbCompression")->value(), row.quality) << row.name;
        EXPECT_EQ(Control<QLabel>(dialog, "stCompression")->text().toInt(), row.quality) << row.name;
        EXPECT_EQ(Control<QLabel>(dialog, "stExt")->text(), row.extension) << row.name;
        EXPECT_EQ(Control<QGroupBox>(dialog, "gbCompr")->isEnabled(), row.compressionEnabled) << row.name;
        EXPECT_EQ(Control<LabeledEdit>(dialog, "leDir")->text().toStdString(), row.folder) << row.name;
        EXPECT_EQ(Control<LabeledEdit>(dialog, "leFile")->text(), "Alps tour") << row.name;
    }

    // Without a stitched-maps folder the dialog starts in the map's own: the first single map's.
    Settings = tSettings{};
    activeTask = kTaskMapMatrix;
    // The single-maps folder is set but loses to the folder of the path passed in, which is the
    // temp folder here.
    Settings.files.singleMapsDirectory = singles.path().string();
    const TfVarnSave dialog(map, folder.File("stitched_map"));
    EXPECT_EQ(Control<LabeledEdit>(dialog, "leDir")->text().toStdString(), folder.path().string());
    EXPECT_EQ(Control<LabeledEdit>(dialog, "leFile")->text(), "stitched_map");
}

TEST_F(MapSaveDialogTest, AFileTypeThatCannotHoldThePixelFormatSaysWhatIsWritten)
{
    // The dialog is shown so that isVisible can report the stStored label's own visibility; a
    // child of a hidden window is never visible.
    TfVarnSave dialog(map, "m");
    dialog.show();
    const struct {
        int fileFormat, pixelFormat;
        const char* says; // empty: the file holds what was chosen
    } rows[] = {
        {0, 1, ""}, {1, 2, ""}, {2, 0, ""}, {3, 2, ""},
        {1, 1, "written as 24 Bits with the colors of 16 Bits"},
        {1, 0, "written as 24 Bits with the colors of 8 Bits"},
        {2, 1, "written as 24 Bits with the colors of 16 Bits"},
        {3, 1, "written as 24 Bits with the colors of 16 Bits"},
    };
    for (const auto& row : rows) {
        Choose(dialog, row.fileFormat, row.pixelFormat, QStringLiteral("m"));
        const auto* stored = Control<QLabel>(dialog, "stStored");
        // The label is expected to be visible exactly when the row expects a non-empty text.
        EXPECT_EQ(stored->isVisible(), *row.says != 0) << row.fileFormat << " " << row.pixelFormat;
        EXPECT_EQ(stored->text(), QString::fromLatin1(row.says)) << row.fileFormat << " " << row.pixelFormat;
    }
}

TEST_F(MapSaveDialogTest, CalibrationIsOfferedOnlyForACalibratedMap)
{
    // Calibration saving is switched on, with format 6 preselected in settings. Whether the box
    // really comes up ticked depends on the map having a calibration.
    Settings.plus.saveCalibration = true;
    Settings.plus.calibFormat = 6;
    {
        TfVarnSave dialog(map, "m");
        EXPECT_FALSE(Control<QGroupBox>(dialog, "gbCal")->isEnabled());
        EXPECT_FALSE(Control<QCheckBox>(dialog, "cbCal6")->isChecked());
        EXPECT_EQ(Control<QTableWidget>(dialog, "lvCal")->rowCount(), 0);
        // Even a box ticked behind the user's back writes nothing for an uncalibrated map.
        Control<QCheckBox>(dialog, "cbCal1")->setChecked(true);
        Choose(dialog, 2, 2, "m");
        Save(dialog);
        // Only the image is written; the ticked Ozi box produces no .map file without calibration
        // points.
        EXPECT_EQ(Listing(), std::vector<std::string>{"m.png"});
    }
    const tCalibPointSet calibration = Calibrate(map.width(), map.height());
    TfVarnSave dialog(map, "m", calibration);
    EXPECT_TRUE(Control<QGroupBox>(dialog, "gbCal")->isEnabled());
    EXPECT_TRUE(Control<QCheckBox>(dialog, "cbCal6")->isChecked());
    const auto* list = Control<QTableWidget>(dialog, "lvCal");
    // Row 3 is point 4, the bottom-right corner at (48,40): 50 - 40/40 = 49 north and 10 + 48/48 =
    // 11 east, shown with five decimals and a degree sign.
    ASSERT_EQ(list->rowCount(), 9);
    EXPECT_EQ(list->item(3, 1)->text(), QStringLiteral("49.00000°"));
    EXPECT_EQ(list->item(3, 2)->text(), QStringLiteral("11.00000°"));
    EXPECT_EQ(list->item(3, 3)->text(), QStringLiteral("48/40"));
}

// All twelve combinations of four file types and three pixel formats are saved one after another
// into the same folder under distinct names such as t1p2.
TEST_F(MapSaveDialogTest, EachFileTypeAndPixelFormatReadsBack)
{
    const char* extensions[] = {"bmp", "jpg", "png", "tif"};
    for (int type = 0; type < 4; ++type)
        for (int pixels = 0; pixels < 3; ++pixels) {
            const std::string name = "t" + std::to_string(type) + "p" + std::to_string(pixels);
            TfVarnSave dialog(map, "x");
            Choose(dialog, type, pixels, QString::fromStdString(name));
            // A high quality keeps JPEG error small enough for the mean-difference bound below.
            Control<QSlider>(dialog, "tbCompression")->setValue(95);
            Save(dialog);
            const std::string file = folder.File(name + "." + extensions[type]);
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << name;
            EXPECT_EQ(dialog.savedFile(), file);

            std::unique_ptr<Bitmap> back;
            ASSERT_NO_THROW(LoadMapImage(file, back, false)) << name;
            ASSERT_EQ(back->width(), map.width()) << name;
            ASSERT_EQ(back->height(), map.height()) << name;
            // What the pixel format keeps of the map; lossless types must give exactly that.
            const Bitmap expected = ConvertedBitmap(ConvertedBitmap(map, PixelFormatOfIndex(pixels)), tPixelFormat::pf24bit);
            long difference = 0;
            for (int y = 0; y < map.height(); ++y)
                for (int x = 0; x < map.width() * 3; ++x)
                    difference += std::abs(back->row(y)[x] - expected.row(y)[x]);
            // The average is taken over every channel byte, 48*40*3 = 5760 of them.
            const double mean = static_cast<double>(difference) / (map.width() * map.height() * 3);
            // JPEG: close on average (a swapped channel or flipped map would be off by a hundred).
            if (type == 1)
                EXPECT_LT(mean, 8.0) << name;
            else
                EXPECT_EQ(difference, 0) << name;
        }
    // No save in the loop raised a question or a message; asked() lists any that did, to explain a
    // failure.
    EXPECT_TRUE(ui.asked().isEmpty()) << ui.asked().join('\n').toStdString();
}

// Only jpg and png enable the compression group; bmp and tif disable it.
TEST_F(MapSaveDialogTest, CompressionFollowsTheFileType)
{
    TfVarnSave dialog(map, "q");
    auto* slider = Control<QSlider>(dialog, "tbCompression");
    const struct {
        int fileFormat;
        bool enabled;
    } rows[] = {{0, false}, {1, true}, {2, true}, {3, false}};
    for (const auto& row : rows) {
        Control<RadioGroup>(dialog, "rgFileFormat")->SetItemIndex(row.fileFormat);
        EXPECT_EQ(Control<QGroupBox>(dialog, "gbCompr")->isEnabled(), row.enabled) << row.fileFormat;
    }
    slider->setFocus();
    // A keyboard step moves the slider, and the label must show the new value, not the one the
    // dialog started with.
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(Control<QLabel>(dialog, "stCompression")->text(), QString::number(slider->value()));

    // The value reaches the JPEG writer.
    std::uintmax_t sizes[2] = {};
    for (int k = 0; k < 2; ++k) {
        TfVarnSave jpeg(map, "q");
        Choose(jpeg, 1, 2, QStringLiteral("q%1").arg(k));
        Control<QSlider>(jpeg, "tbCompression")->setValue(k == 0 ? 5 : 100);
        Save(jpeg);
        sizes[k] = std::filesystem::file_size(folder.File("q" + std::to_string(k) + ".jpg"));
    }
    // With the same map, quality 5 must produce a JPEG less than half the size of quality 100,
    // which shows the slider value reaches the writer.
    EXPECT_LT(sizes[0] * 2, sizes[1]);
}

TEST_F(MapSaveDialogTest, WritesTheTickedCalibrationFilesBesideTheMap)
{
    const tCalibPointSet calibration = Calibrate(map.width(), map.height());
    TfVarnSave dialog(map, "m", calibration);
    Choose(dialog, 2, 2, "tour");
    for (const char* box : {"cbCal1", "cbCal2", "cbCal4", "cbCal6"})
        Control<QCheckBox>(dialog, box)->setChecked(true);
    Save(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Four ticked boxes give five calibration files beside the image: box 1 writes .map, box 6
    // writes the .pgw world file plus .prj, and boxes 2 and 4 account for .gmw and _png.cal.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"tour.gmw", "tour.map", "tour.pgw", "tour.png", "tour.prj", "tour_png.cal"}));
    // The expected texts are produced independently from the same points. Element 0 is compared
    // with the Ozi .map file the dialog wrote.
    const auto expected = CalibrationFiles(1, tGraphicFormat::Png, CalibrationOfMap(calibration, "tour.png", map.width(), map.height()));
    EXPECT_EQ(TempFolder::Read(folder.File("tour.map")), expected[0].text);
    // The .map file records the image size as 48 by 40.
    EXPECT_NE(TempFolder::Read(folder.File("tour.map")).find("IWH,Map Image Width/Height,48,40"), std::string::npos);
}

TEST_F(MapSaveDialogTest, ReplacesExistingFilesOnlyWithConsent)
{
    const tCalibPointSet calibration = Calibrate(map.width(), map.height());
    folder.Write("m.jpg", "old picture");
    folder.Write("m.map", "old calibration");
    TfVarnSave dialog(map, "m", calibration);
    Choose(dialog, 1, 2, "m");
    Control<QCheckBox>(dialog, "cbCal1")->setChecked(true);

    // The queued "no" answers the one confirmation, which names both existing files together.
    // Neither old file may be touched.
    ui.Push(false);
    Save(dialog);
    ASSERT_EQ(ui.asked(), QStringList{"confirm: Files m.jpg, m.map exist - save anyway"});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(TempFolder::Read(folder.File("m.jpg")), "old picture");
    EXPECT_EQ(TempFolder::Read(folder.File("m.map")), "old calibration");

    // The same dialog stays open after the refusal and can save again; this time the answer is yes
    // and both files are replaced.
    ui.Push(true);
    Save(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    std::unique_ptr<Bitmap> back;
    LoadMapImage(folder.File("m.jpg"), back, false);
    EXPECT_EQ(back->width(), map.width());
    EXPECT_EQ(TempFolder::Read(folder.File("m.map")).rfind("OziExplorer", 0), 0u);
    // Only the ticked Ozi file is written besides the image; no other calibration file appears.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"m.jpg", "m.map"}));

    // One file: the question names it alone.
    TfVarnSave again(map, "m", calibration);
    Choose(again, 1, 2, "m");
    ui.Push(false);
    Save(again);
    EXPECT_EQ(ui.asked().last(), "confirm: File m.jpg exists - save anyway");
}

TEST_F(MapSaveDialogTest, RemembersTheFolderOfTheLastSave)
{
    const std::string original = Settings.files.stitchedMapsDirectory;
    const std::string chosen = folder.File("chosen");
    std::filesystem::create_directory(chosen);
    {
        TfVarnSave dialog(map, "m");
        // The folder picker answers with the queued path. lastFolderStart shows that it opened in
        // the folder from settings.
        ui.Push(QString::fromStdString(chosen));
        Control<QToolButton>(dialog, "sbDirectory")->click();
        EXPECT_EQ(ui.lastFolderStart().toStdString(), original);
        EXPECT_EQ(Control<LabeledEdit>(dialog, "leDir")->text().toStdString(), chosen);
        Control<QPushButton>(dialog, "bbBreak")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // The chosen folder is only stored in settings by a successful save.
        EXPECT_EQ(Settings.files.stitchedMapsDirectory, original) << "aborted, nothing to remember";
    }
    {
        TfVarnSave dialog(map, "m");
        ui.Push(QString::fromStdString(chosen));
        Control<QToolButton>(dialog, "sbDirectory")->click();
        // "Abort" is the default button: Return in the name field writes nothing.
        dialog.show();
        EXPECT_TRUE(Control<QPushButton>(dialog, "bbBreak")->isDefault());
        // Return in the name field triggers the default Abort button, so the dialog is rejected
        // and writes nothing.
        QTest::keyClick(Control<LabeledEdit>(dialog, "leFile")->edit(), Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(std::filesystem::exists(chosen + "/m.jpg"));
        // The dialog is shown again because the rejection just closed it; Save then writes into
        // the chosen folder.
        dialog.show();
        Save(dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(std::filesystem::exists(chosen + "/m.jpg"));
    }
    // After a save, the folder is remembered in settings and becomes the starting folder of the
    // next dialog.
    EXPECT_EQ(Settings.files.stitchedMapsDirectory, chosen);
    const TfVarnSave next(map, "m");
    EXPECT_EQ(Control<LabeledEdit>(next, "leDir")->text().toStdString(), chosen);
}

TEST_F(MapSaveDialogTest, RefusesBadNamesAndReportsFailures)
{
    // Rejected names are empty or blank, contain a path or drive separator, are only an extension,
    // or end in a dot. The message quotes the name as typed.
    const struct {
        QString typed;
        const char* message;
    } rows[] = {
        {"", "message: Wrong Map name: "},
        {"   ", "message: Wrong Map name: "},
        {"a/b", "message: Wrong Map name: a/b"},
        {"x:y", "message: Wrong Map name: x:y"},
        {".jpg", "message: Wrong Map name: .jpg"},
        {"tour.", "message: Wrong Map name: tour."},
    };
    for (const auto& row : rows) {
        TfVarnSave dialog(map, "m");
        Choose(dialog, 1, 2, row.typed);
        Save(dialog);
        EXPECT_EQ(ui.asked().last(), row.message);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    // None of the rejected names left any file behind.
    EXPECT_TRUE(Listing().empty());

    // An image extension typed with the name is not doubled.
    {
        TfVarnSave dialog(map, "m");
        // A typed image extension is replaced by the chosen type's, not appended: "tour.JPG" saved
        // as png becomes tour.png.
        Choose(dialog, 2, 2, "tour.JPG");
        Save(dialog);
        EXPECT_EQ(Listing(), std::vector<std::string>{"tour.png"});
    }

    // A folder in the way of the image: the failure names the file, the dialog stays open.
    const tCalibPointSet calibration = Calibrate(map.width(), map.height());
    // A directory named d.png takes the image's place. The queued yes answers the overwrite
    // question it triggers.
    std::filesystem::create_directory(folder.File("d.png"));
    TfVarnSave dialog(map, "d", calibration);
    Choose(dialog, 2, 2, "d");
    Control<QCheckBox>(dialog, "cbCal1")->setChecked(true);
    ui.Push(true);
    Save(dialog);
    EXPECT_EQ(ui.asked().last(), QString::fromStdString("message: " + folder.File("d.png") + " is not a file and cannot be replaced"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The failed image stops the save before the ticked .map file is written, and savedFile stays
    // empty.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"d.png", "tour.png"}));
    EXPECT_TRUE(dialog.savedFile().empty());

    // A folder that vanished while the dialog was open.
    std::filesystem::remove(folder.File("d.png"));
    // The folder field is edited by hand to a path that does not exist, which gives a different
    // message from a bad name.
    Control<LabeledEdit>(dialog, "leDir")->setText(QString::fromStdString(folder.File("gone")));
    Save(dialog);
    EXPECT_EQ(ui.asked().last(), QString::fromStdString("message: Wrong Map directory: " + folder.File("gone")));
}

TEST_F(MapSaveDialogTest, ProductNamesStayAsTheyAreInGerman)
{
    // Under German, the translated captions change while the calibration product names keep their
    // original form.
    Settings.application.language = kGerman;
    const TfVarnSave dialog(map, "m");
    EXPECT_EQ(Control<QPushButton>(dialog, "sbSave")->text(), QStringLiteral("Speichern"));
    EXPECT_EQ(Control<QGroupBox>(dialog, "gbCal")->title(), QStringLiteral("Kalibrierungsformat"));
    EXPECT_EQ(Control<QCheckBox>(dialog, "cbCal1")->text(), QStringLiteral("Ozi Explorer 2.2 (map)"));
    EXPECT_EQ(Control<QCheckBox>(dialog, "cbCal6")->text(), QStringLiteral("World-file (jgw,bpw)"));
}

TEST_F(MapSaveDialogTest, EntryPointTellsWhetherTheMapWasWritten)
{
    // The handler answers the next modal TfVarnSave by pressing Abort, so the entry point returns
    // false and writes nothing.
    AnswerNextModalOf<TfVarnSave>([](TfVarnSave* dialog) { Control<QPushButton>(*dialog, "bbBreak")->click(); });
    EXPECT_FALSE(ShowMapSaveDialog(nullptr, map, "m"));
    EXPECT_TRUE(Listing().empty());

    // The files written are named afterwards, each on its line.
    AnswerNextModalOf<TfVarnSave>([](TfVarnSave* dialog) {
        Control<QCheckBox>(*dialog, "cbCal6")->setChecked(true);
        Control<QPushButton>(*dialog, "sbSave")->click();
    });
    QString told;
    // The confirmation lists the image first, then each calibration file in order, each on its own
    // line with the full folder path.
    AnswerNextModalOf<TfTimerMsg>([&told](TfTimerMsg* message) {
        told = message->panel()->text();
        message->accept();
    });
    EXPECT_TRUE(ShowMapSaveDialog(nullptr, map, "m", Calibrate(map.width(), map.height())));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"m.jgw", "m.jpg", "m.prj"}));
    EXPECT_EQ(told, QStringLiteral("The file %1/m.jpg saved.\nThe file %1/m.jgw saved.\nThe file %1/m.prj saved.")
                        .arg(QString::fromStdString(folder.path().string())));
}
