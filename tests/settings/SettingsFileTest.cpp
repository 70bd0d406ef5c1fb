/*
 * Checks loading and saving of the settings file. A missing file gives defaults, and out-of-range
 * or malformed values follow the loading rules. A fully set record survives a save and load, and a
 * failed save keeps the old file. Further tests cover colour names and numbers, the map-matrix
 * window placement, and where the settings file is located. LoadSettings returns the record
 * together with the main window placement and a flag saying whether a language key was present.
 */
#include "settings/ColorText.h"
#include "settings/MapMatrixPlacement.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLocation.h"
#include "app/KorvathVersion.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/KorvathError.h"

#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

class SettingsFileTest : public ::testing::Test {
protected:
    TempFolder folder;
};

} // namespace

TEST_F(SettingsFileTest, FirstStartWithoutFileGivesDefaults)
{
    // With no file, the record equals a default-constructed tSettings and the main window is 525 x
    // 620 at 0, 0.
    const tLoadedSettings loaded = LoadSettings(folder.File("none.ini"));
    EXPECT_FALSE(loaded.languagePresent);
    EXPECT_EQ(loaded.settings, tSettings{});
    EXPECT_EQ(loaded.mainWindow.left, 0);
    EXPECT_EQ(loaded.mainWindow.top, 0);
    EXPECT_EQ(loaded.mainWindow.width, 525);
    EXPECT_EQ(loaded.mainWindow.height, 620);
}

TEST_F(SettingsFileTest, OddValuesAreReadByTheLoadingRules)
{
    // Expected readings: language 5 becomes 0; width 0x300 is hex for 768; graphicFormat 9 and
    // compressionQuality 300 become 4 and 44; minimumCorrelation 0x5A and proximity $10 give 90
    // and 16; spreadingTolerance "abc" gives 1; overlap -1 becomes 255; immediateStart 5 counts as
    // true.
    const std::string file = folder.Write("odd.ini",
        "[application]\nlanguage=5\nwidth=0x300\n"
        "[stitch]\ngraphicFormat=9\ncompressionQuality=300\nminimumCorrelation=0x5A\nproximity=$10\n"
        "spreadingTolerance=abc\noverlap=-1\nSearchBandAcross=7\ndisaccordColor=no colour\nimmediateStart=5\n"
        "[plus]\nviewArea=-1\ncalibFormat=12\ngraphicFormat=7\npixelIx=3\n");
    const tLoadedSettings loaded = LoadSettings(file);
    const tSettings& record = loaded.settings;
    EXPECT_TRUE(loaded.languagePresent);
    EXPECT_EQ(record.application.language, 0);
    EXPECT_EQ(loaded.mainWindow.width, 0x300);
    EXPECT_EQ(record.stitch.graphicFormat, 4);
    EXPECT_EQ(record.stitch.compressionQuality, 44);
    EXPECT_EQ(record.stitch.minimumCorrelation, 90);
    EXPECT_EQ(record.stitch.proximity, 16);
    EXPECT_EQ(record.stitch.spreadingTolerance, 1);
    EXPECT_EQ(record.stitch.overlap, 255) << "no range is enforced on overlap while loading";
    EXPECT_EQ(record.stitch.SearchBandAcross, 7) << "dialog ranges are not enforced while loading";
    EXPECT_EQ(record.stitch.disaccordColor, 0x00FE50FE);
    EXPECT_TRUE(record.stitch.immediateStart);
    EXPECT_EQ(record.plus.viewArea, 1);
    EXPECT_EQ(record.plus.calibFormat, 0);
    EXPECT_EQ(record.plus.graphicFormat, 4);
    EXPECT_EQ(record.plus.pixelIx, 3);

    // Saving the loaded record writes an unnamed colour in $ hex form and writes the replaced
    // language as 0.
    SaveSettings(file, loaded.settings, loaded.mainWindow);
    const IniFile saved(file);
    EXPECT_EQ(saved.ReadString("stitch", "disaccordColor", ""), "$00FE50FE");
    EXPECT_EQ(saved.ReadString("application", "language", ""), "0");
}

TEST_F(SettingsFileTest, EveryKeyRoundTrips)
{
    tSettings s;
    s.application.language = 1;
    s.files = {"/maps/single", "/maps/stitched", "/maps/placemarks"};
    s.stitch.continueSearch = 2;
    s.stitch.immediateStart = false;
    s.stitch.pauseAfter = false;
    s.stitch.showSingleMaps = false;
    s.stitch.MaximizeMapViewer = false;
    s.stitch.ImmediatelyMatrixChange = true;
    s.stitch.LoadNotUntil = true;
    s.stitch.singleMaps8bit = false;
    s.stitch.stitchedMapPixelIx = 2;
    s.stitch.confirmStitch = true;
    s.stitch.stitchAfterJoin = false;
    s.stitch.previewFirst = false;
    s.stitch.computeTotal = false;
    s.stitch.minimumCorrelation = 55;
    s.stitch.spreadingTolerance = 9;
    s.stitch.overlap = 7;
    s.stitch.SearchBandAcross = 120;
    s.stitch.SearchBandAlong = 35;
    s.stitch.horizontalOverlap = 333;
    s.stitch.verticalOverlap = 444;
    s.stitch.proximity = 11;
    s.stitch.defaultRows = 12;
    s.stitch.defaultCols = 13;
    s.stitch.preferredAlgorithm = 5;
    s.stitch.preferredMapfilesSequence = 2;
    s.stitch.preferredOrderOfMapfiles = 4;
    s.stitch.compressionQuality = 99;
    // 0x0000FF is written under its name clRed, as checked below after the reload.
    s.stitch.disaccordColor = 0x0000FF;
    s.stitch.graphicFormat = 3;
    s.gridpattern = {false, 21};
    s.plus.viewArea = 2;
    s.plus.mapImagesDirectory = "/capture";
    s.plus.saveSingleImages = true;
    s.plus.saveMapImage = false;
    s.plus.compressionQuality = 12;
    s.plus.criticalNumOfPixels = 500;
    s.plus.mapImagesOverlap = 35;
    s.plus.graphicFormat = 2;
    s.plus.pixelIx = 0;
    s.plus.saveCalibration = true;
    s.plus.calibFormat = 8;
    s.plus.pauseAfterMove = 4500;
    s.plus.quadraticallyPixels = true;
    const tSettings written = s;

    // The file already holds a [mapmatrix] section, which SaveSettings has to leave in place.
    const std::string file = folder.Write("s.ini", "[mapmatrix]\nleft=5\n");
    SaveSettings(file, written, tWindowPlacement{11, 22, 700, 640});
    const tLoadedSettings loaded = LoadSettings(file);

    EXPECT_EQ(loaded.settings, written);
    EXPECT_TRUE(loaded.languagePresent);
    EXPECT_EQ(loaded.mainWindow.left, 11);
    EXPECT_EQ(loaded.mainWindow.top, 22);
    EXPECT_EQ(loaded.mainWindow.width, 700);
    EXPECT_EQ(loaded.mainWindow.height, 640);
    const IniFile saved(file);
    EXPECT_EQ(saved.ReadString("stitch", "disaccordColor", ""), "clRed");
    EXPECT_EQ(saved.ReadInteger("mapmatrix", "left", 0), 5) << "the map-matrix placement is not the record's";
}

TEST_F(SettingsFileTest, FailedSaveNamesTheFileAndKeepsTheOldOne)
{
    const std::string original = "[gridpattern]\nIsMetric=1\n";
    const std::string file = folder.Write("s.ini", original);
    // Blocking the temporary path makes SaveSettings throw; the error carries two arguments, and
    // the first is the settings file path.
    std::filesystem::create_directory(TemporaryPathFor(file));
    tSettings record;
    record.gridpattern.IsMetric = false;
    try {
        SaveSettings(file, record, tWindowPlacement{});
        FAIL() << "saving must fail";
    } catch (const KorvathError& error) {
        ASSERT_EQ(error.args().size(), 2u);
        EXPECT_EQ(error.args()[0], file);
    }
    EXPECT_EQ(TempFolder::Read(file), original);
}

TEST(ColorText, NamesAndNumbers)
{
    // Colours are 0x00BBGGRR, so 0x0000FF is clRed. Names are matched without case, and decimal
    // and $ hex are accepted, but a value over 24 bits or a negative value is refused.
    EXPECT_EQ(ColorToText(0x0000FF), "clRed");
    EXPECT_EQ(ColorToText(0x00FE50FE), "$00FE50FE");
    EXPECT_EQ(TextToColor("clred"), 0x0000FF);
    EXPECT_EQ(TextToColor("clFuchsia"), 0xFF00FF);
    EXPECT_EQ(TextToColor("$00FE50FE"), 0x00FE50FE);
    EXPECT_EQ(TextToColor("255"), 255);
    EXPECT_EQ(TextToColor("clNoSuchColour"), std::nullopt);
    EXPECT_EQ(TextToColor("$01000000"), std::nullopt) << "not an RGB colour";
    EXPECT_EQ(TextToColor("-1"), std::nullopt);
}

TEST(MapMatrixPlacement, MaximizedSkipsTheEdgesAndIsNeverWritten)
{
    TempFolder folder;
    // When maximized, the saved left and width are ignored and 0 and 800 are returned.
    const std::string file = folder.Write("s.ini", "[mapmatrix]\nmaximized=1\nleft=40\nwidth=1000\n");
    const tMapMatrixPlacement maximized = ReadMapMatrixPlacement(file);
    EXPECT_TRUE(maximized.maximized);
    EXPECT_EQ(maximized.window.left, 0);
    EXPECT_EQ(maximized.window.width, 800);

    // Writing a placement keeps the maximized flag that is already in the file and writes the new
    // edges.
    WriteMapMatrixPlacement(file, tWindowPlacement{1, 2, 3, 4});
    const IniFile saved(file);
    EXPECT_EQ(saved.ReadString("mapmatrix", "maximized", ""), "1");
    EXPECT_EQ(saved.ReadInteger("mapmatrix", "height", 0), 4);

    // With no file, the placement is 800 x 600 and not maximized.
    const tMapMatrixPlacement fresh = ReadMapMatrixPlacement(folder.File("none.ini"));
    EXPECT_FALSE(fresh.maximized);
    EXPECT_EQ(fresh.window.width, 800);
    EXPECT_EQ(fresh.window.height, 600);
}

TEST(SettingsLocation, EnvironmentThenProgramFolderThenConfigFolder)
{
    TempFolder folder;
    // The test changes two process environment variables, so it saves their values and restores
    // them at the end.
    const char* saved = std::getenv("KORVATH_INI");
    const std::string savedIni = saved ? saved : "";
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = savedXdg ? savedXdg : "";

    ::setenv("KORVATH_INI", "/somewhere/named.ini", 1);
    // KORVATH_INI, when set, is returned as it is.
    EXPECT_EQ(SettingsFilePath(folder.path().string()), "/somewhere/named.ini");

    ::unsetenv("KORVATH_INI");
    // Without KORVATH_INI, korvath.ini in the existing program folder is used.
    EXPECT_EQ(SettingsFilePath(folder.path().string()), folder.File("korvath.ini"));

    ::setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);
    // A program folder that does not exist sends the file to $XDG_CONFIG_HOME/korvath, and that
    // folder is created.
    EXPECT_EQ(SettingsFilePath(folder.File("no-such-folder")), folder.File("config/korvath/korvath.ini"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("config/korvath")));

    // Installed into a prefix: the writable bin folder is no place for one user's settings.
    std::filesystem::create_directories(folder.File("prefix/bin"));
    EXPECT_EQ(SettingsFilePath(folder.File("prefix/bin")), folder.File("prefix/bin/korvath.ini"));
    std::filesystem::create_directories(folder.File("prefix/share/metainfo"));
    folder.Write("prefix/share/metainfo/" + std::string(kKorvathAppId) + ".metainfo.xml", "<component/>");
    // Once a metainfo file named by the app id lies under prefix/share/metainfo, prefix/bin counts
    // as installed and the config folder is used instead.
    EXPECT_EQ(SettingsFilePath(folder.File("prefix/bin")), folder.File("config/korvath/korvath.ini"));

    saved ? ::setenv("KORVATH_INI", savedIni.c_str(), 1) : ::unsetenv("KORVATH_INI");
    savedXdg ? ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
}
