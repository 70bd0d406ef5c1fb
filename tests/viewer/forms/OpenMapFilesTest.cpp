#include "imaging/ImageFiles.h"
#include "platform/forms/ScriptedUiService.h"
#include "settings/forms/ApplicationSettings.h"
#include "viewer/CalibrationPoints.h"
#include "viewer/forms/OpenMapFiles.h"
#include "viewer/forms/TGeoMap.h"
#include "viewer/forms/TfMapViewer.h"

#include "ModalDriver.h"
#include "TempFolder.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>

// The files of korvath's command line: what cannot be shown is named, the rest opens in the viewer
// one by one, and one bad file never keeps the next from opening.
TEST(OpenMapFiles, ShowsEveryMapAndNamesEveryFileItCannotShow)
{
    Settings = {};
    ScriptedUiService ui;
    ScopedUiService scope{ui};
    TempFolder folder;
    std::filesystem::create_directory(folder.File("maps.d"));
    const std::string notes = folder.Write("notes.txt", "not a map");
    const std::string broken = folder.Write("broken.png", "\x89PNG\r\n\x1a\n but no more");
    Bitmap picture(64, 48, tPixelFormat::pf24bit);
    picture.fill(MakeColour(30, 120, 200));
    SaveMapImage(folder.File("good.jpg"), picture, 1, 2, 90);
    std::filesystem::rename(folder.File("good.jpg"), folder.File("good.jpeg")); // as cameras and browsers name them
    int viewers = 0;
    bool calibrated = true;
    AnswerNextModalOf<TfMapViewer>([&](TfMapViewer* viewer) {
        ++viewers;
        calibrated = viewer->calibration().available;
        EXPECT_EQ(viewer->gmMap()->MapWidth(), 64);
        EXPECT_EQ(viewer->gmMap()->MapHeight(), 48);
        ui.Push(true); // "close view of_result_map"
        viewer->findChild<QPushButton*>("bClose")->click();
    });
    OpenMapFiles(nullptr, {folder.File("maps.d"), notes, broken, folder.File("good.jpeg"), folder.File("gone.tif")});
    CloseModalWindows();

    EXPECT_EQ(viewers, 1);
    EXPECT_FALSE(calibrated) << "a map from a file carries no calibration of ours";
    const QStringList& asked = ui.asked();
    ASSERT_EQ(asked.size(), 5) << asked.join(" | ").toStdString();
    const std::string names[] = {folder.File("maps.d"), notes, broken, "", folder.File("gone.tif")};
    for (int k : {0, 1, 2, 4}) {
        EXPECT_TRUE(asked[k].startsWith("message: ")) << asked[k].toStdString();
        EXPECT_TRUE(asked[k].contains(QString::fromStdString(names[k]))) << asked[k].toStdString();
    }
    EXPECT_TRUE(asked[0].contains("folder"));
    EXPECT_TRUE(asked[3].startsWith("confirm: "));
}
