/*
 * Drives the placemark-grid window through its named child controls, with a scripted UI service
 * that answers file dialogs and records the messages shown. The tests cover loading a
 * two-placemark KML file, refusing files that are not placemark files, saving the grid KML
 * together with a .pgp pattern file, and opening centred on a parent. The fixture resets the
 * global settings record, fills the dictionary and points the placemark directory at a temporary
 * folder before each test. After each test it closes any leftover modal windows and resets the
 * settings. Every input file is written as text inside the test, so each test owns its inputs.
 */
#include "settings/forms/ApplicationSettings.h"
#include "app/forms/TfTimerMsg.h"
#include "i18n/Translator.h"
#include "placemarks/forms/TfPlacemarkGrid.h"
#include "platform/IniFile.h"
#include "platform/forms/ScriptedUiService.h"

#include "ModalDriver.h"
#include "TempFolder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <fstream>

namespace {

class PlacemarkGridWindowTest : public ::testing::Test {
protected:
    // Settings are reset before the dictionary is filled and the placemark directory is set, so
    // the window's open dialog should start in this test's temporary folder; the loading test
    // checks this through lastOpenRequest().folder.
    void SetUp() override
    {
        Settings = tSettings{};
        FillDictionary();
        Settings.files.PlacemarksDirectory = folder.path();
    }
    void TearDown() override
    {
        // Closing modal windows first keeps a dialog left open by a failed expectation from
        // blocking the next test; the settings are then reset so no test sees another test's
        // directory.
        CloseModalWindows();
        Settings = tSettings{};
    }

    // Writes a KML document with CRLF line ends and two placemarks: the first has a LookAt range
    // of 2000 and lies at 11.0,47.5, the second at 11.2,47.4. The loading test expects these to
    // give top latitude 47.5, left longitude 11.0 and eye altitude "2000 m".
    std::string WriteCorners(const char* name)
    {
        const std::string path = folder.File(name);
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml>\r\n<Document>\r\n\t<name>x</name>\r\n"
                               "\t<Placemark>\r\n\t\t<LookAt>\r\n\t\t\t<range>2000</range>\r\n\t\t</LookAt>\r\n"
                               "\t\t<Point>\r\n\t\t\t<coordinates>11.0,47.5,0</coordinates>\r\n\t\t</Point>\r\n\t</Placemark>\r\n"
                               "\t<Placemark>\r\n\t\t<Point>\r\n\t\t\t<coordinates>11.2,47.4,0</coordinates>\r\n\t\t</Point>\r\n"
                               "\t</Placemark>\r\n</Document>\r\n</kml>\r\n";
        return path;
    }

    template <class T>
    T* Control(TfPlacemarkGrid& window, const char* name)
    {
        // A missing control counts as a failed expectation that names it, but the null pointer is
        // still returned and the callers dereference it at once, so the names here must match the
        // form's object names.
        T* control = window.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    TempFolder folder;
    // Answers queued with Push are taken by the next file dialog; lastOpenRequest() keeps that
    // dialog's request and asked() holds the message texts in the order they were shown.
    ScriptedUiService ui;
    // Installs ui as the service the window uses for the fixture's lifetime; it is declared after
    // ui, so it is built after ui and destroyed before it.
    ScopedUiService scopedUi{ui};
};

} // namespace

TEST_F(PlacemarkGridWindowTest, LoadShowsTheRootImageAndTheGrid)
{
    TfPlacemarkGrid window;
    window.show();
    EXPECT_FALSE(Control<QLineEdit>(window, "eLatTop")->isVisible()) << "steps 2 to 5 wait for a file";
    EXPECT_EQ(window.size(), QSize(512, 443)) << "one fixed size before and after loading";

    // The pushed path is the answer to the open dialog that sbLoad opens.
    ui.Push(QString::fromStdString(WriteCorners("alps.corners.kml")));
    Control<QPushButton>(window, "sbLoad")->click();
    ASSERT_TRUE(window.loaded());
    EXPECT_EQ(window.size(), QSize(512, 443));
    EXPECT_EQ(ui.lastOpenRequest().folder, QString::fromStdString(folder.path()));
    EXPECT_EQ(Control<QLabel>(window, "lFileName")->text(), QStringLiteral("alps.corners.kml"));
    EXPECT_EQ(Control<QLineEdit>(window, "eLatTop")->text(), QStringLiteral("47.5000000"));
    EXPECT_EQ(Control<QLineEdit>(window, "eLonLeft")->text(), QStringLiteral("11.0000000"));
    EXPECT_EQ(Control<QLineEdit>(window, "eEyeAlt")->text(), QStringLiteral("2000 m"));
    // 9 images is a 3 x 3 grid, matching the NumCols of 3 that the save test finds in the pattern
    // file.
    EXPECT_EQ(Control<QLineEdit>(window, "eNumImages")->text(), QStringLiteral("9"));
    EXPECT_TRUE(Control<QCheckBox>(window, "cbCalibrationPlacemarks")->isEnabled());

    // 6 + 1 + 5 = 12 columns and rows: 144 images, a warning.
    for (const char* count : {"seLeftCols", "seRightCols", "seTopRows"})
        Control<QSpinBox>(window, count)->setValue(count[2] == 'L' ? 6 : 5);
    // The loop sets seLeftCols to 6, because its third character is 'L', and sets seRightCols and
    // seTopRows to 5 ('R' and 'T'); with 6 bottom rows that gives 5 + 1 + 6 = 12 rows next to 6 +
    // 1 + 5 = 12 columns.
    Control<QSpinBox>(window, "seBottomRows")->setValue(6);
    EXPECT_EQ(Control<QLineEdit>(window, "eNumImages")->text(), QStringLiteral("144"));
    // lHugeNumber is the warning label; 144 images should show it, and the all-zero grid below
    // should hide it again.
    EXPECT_TRUE(Control<QLabel>(window, "lHugeNumber")->isVisible());

    // Without rows or columns beside the root there is nothing to calibrate.
    for (const char* count : {"seLeftCols", "seRightCols", "seTopRows", "seBottomRows"})
        Control<QSpinBox>(window, count)->setValue(0);
    EXPECT_FALSE(Control<QCheckBox>(window, "cbCalibrationPlacemarks")->isEnabled());
    EXPECT_FALSE(Control<QLabel>(window, "lHugeNumber")->isVisible());
}

TEST_F(PlacemarkGridWindowTest, FilesThatAreNoPlacemarkFilesAreSaidSo)
{
    TfPlacemarkGrid window;
    window.show();
    // Three failures in one window: an HTML document, a KML file with a single placemark, and a
    // KML file whose Point element is never closed. Each should add exactly one message and leave
    // the window unloaded.
    const std::string html = folder.File("page.kml");
    std::ofstream(html) << "<html>\n</html>\n";
    window.LoadPlacemarks(QString::fromStdString(html));
    const std::string one = folder.File("one.kml");
    std::ofstream(one) << "<kml>\n<Placemark>\n<Point>\n<coordinates>11.0,47.5,0</coordinates>\n</Point>\n</Placemark>\n</kml>\n";
    window.LoadPlacemarks(QString::fromStdString(one));
    const std::string broken = folder.File("broken.kml");
    std::ofstream(broken) << "<kml>\n<Placemark>\n<Point>\n</Placemark>\n</kml>\n";
    window.LoadPlacemarks(QString::fromStdString(broken));
    ASSERT_EQ(ui.asked().size(), 3);
    EXPECT_TRUE(ui.asked()[0].contains(QStringLiteral("valid"))) << ui.asked()[0].toStdString();
    EXPECT_TRUE(ui.asked()[1].contains(QStringLiteral("two"))) << ui.asked()[1].toStdString();
    EXPECT_TRUE(ui.asked()[2].contains(QStringLiteral("broken.kml, in line 4: mismatched tag"))) << ui.asked()[2].toStdString();
    EXPECT_FALSE(window.loaded());
}

TEST_F(PlacemarkGridWindowTest, SaveWritesTheGridFileAndThePattern)
{
    TfPlacemarkGrid window;
    window.show();
    // The file is loaded directly, so the only queued answer is the path for the save dialog.
    window.LoadPlacemarks(QString::fromStdString(WriteCorners("alps.corners.kml")));
    const std::string saved = folder.File("alps_grid.kml");
    ui.Push(QString::fromStdString(saved));
    QString told;
    // The save ends in a modal timed message; the handler records its text and accepts it, so that
    // click() returns.
    AnswerNextModalOf<TfTimerMsg>([&told](TfTimerMsg* message) {
        told = message->panel()->text();
        message->accept();
    });
    Control<QPushButton>(window, "sbSave")->click();
    // Both saved files are reported in one message: the chosen KML and alps.pgp in the same
    // folder.
    EXPECT_EQ(told, QStringLiteral("The file %1 saved.\nThe file %2 saved.")
                        .arg(QString::fromStdString(saved), QString::fromStdString(folder.File("alps.pgp"))));
    // The last file request is a save request that proposes alps_grid.kml.
    EXPECT_TRUE(ui.lastOpenRequest().forSaving);
    EXPECT_EQ(ui.lastOpenRequest().proposedName, QStringLiteral("alps_grid.kml"));
    EXPECT_FALSE(window.isVisible()) << "closes after the message";

    const std::string kml = TempFolder::Read(saved);
    // The saved KML names its document after the file and contains placemarks named 9 and P4.
    EXPECT_NE(kml.find("\t<name>alps_grid.kml</name>"), std::string::npos);
    EXPECT_NE(kml.find("<name>9</name>"), std::string::npos);
    EXPECT_NE(kml.find("<name>P4</name>"), std::string::npos);
    // The pattern file holds NumCols 3 for the default grid, RootLat 47.45 (midway between the two
    // placemark latitudes 47.5 and 47.4) and a calibration longitude for P1.
    const IniFile pattern(folder.File("alps.pgp"));
    EXPECT_EQ(pattern.ReadInteger("Grid", "NumCols", 0), 3);
    EXPECT_EQ(pattern.ReadString("Grid", "RootLat", ""), "47.45");
    EXPECT_EQ(pattern.ReadString("calibration", "P1lon", ""), "10.83");
}

TEST_F(PlacemarkGridWindowTest, OpensCentredOnItsParent)
{
    QWidget parent;
    parent.setGeometry(100, 150, 900, 700);
    parent.show();
    // The window is built with the parent so that it opens centred on it; both are shown, so their
    // frame geometries are the ones on screen.
    TfPlacemarkGrid window(&parent);
    window.show();
    // Centred as Qt centres a dialog, to a few pixels of frame estimate.
    const QPoint offset = window.frameGeometry().center() - parent.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 10) << offset.x() << "," << offset.y();
}
