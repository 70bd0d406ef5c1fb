/*
 * Checks how OpenMapFiles handles the files it is given: it tries each entry in the order given,
 * names every file it cannot load in a message, and opens each map it can load in a modal
 * TfMapViewer. Questions go to a ScriptedUiService, which records each one with a "message: " or
 * "confirm: " prefix and answers each confirmation with a value pushed beforehand.
 * AnswerNextModalOf handlers inspect each viewer and close it, so that the next file is tried.
 */
#include "imaging/ImageFiles.h"
#include "platform/forms/ScriptedUiService.h"
#include "settings/forms/ApplicationSettings.h"
#include "viewer/CalibrationPoints.h"
#include "viewer/forms/OpenMapFiles.h"
#include "viewer/forms/MapViewArea.h"
#include "viewer/forms/TGeoMap.h"
#include "viewer/forms/TfMapViewer.h"

#include "BadMapFiles.h"
#include "ModalDriver.h"
#include "TempFolder.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>

// The files of korvath's command line: what cannot be shown is named, the rest opens in the viewer
// one by one, and one bad file never keeps the next from opening.
TEST(OpenMapFiles, ShowsEveryMapAndNamesEveryFileItCannotShow)
{
    // Settings is global, so resetting it keeps values left by earlier tests out of this one.
    Settings = {};
    ScriptedUiService ui;
    ScopedUiService scope{ui};
    TempFolder folder;
    std::filesystem::create_directory(folder.File("maps.d"));
    const std::string notes = folder.Write("notes.txt", "not a map");
    // The name says PNG, but the content is not a complete image, so loading fails and a message
    // names the file.
    const std::string broken = folder.Write("broken.png", "\x89PNG\r\n\x1a\n but no more");
    Bitmap picture(64, 48, tPixelFormat::pf24bit);
    picture.fill(MakeColour(30, 120, 200));
    SaveMapImage(folder.File("good.jpg"), picture, tGraphicFormat::Jpg, tPixelFormat::pf24bit, 90);
    std::filesystem::rename(folder.File("good.jpg"), folder.File("good.jpeg")); // as cameras and browsers name them
    int viewers = 0;
    bool calibrated = true;
    // Registered before OpenMapFiles because the viewer opens modally inside that call. Only the
    // good JPEG reaches it, so the handler checks that map's 64 x 48 size.
    AnswerNextModalOf<TfMapViewer>([&](TfMapViewer* viewer) {
        ++viewers;
        calibrated = viewer->calibration().available;
        EXPECT_EQ(viewer->gmMap()->MapWidth(), 64);
        EXPECT_EQ(viewer->gmMap()->MapHeight(), 48);
        // Queued before the click because closing asks for confirmation, and true lets the viewer
        // close.
        ui.Push(true); // "close view of_result_map"
        viewer->findChild<QPushButton*>("bClose")->click();
    });
    // The order of the list fixes the order of the recorded questions: the folder, the text file,
    // the broken PNG, the viewer's close confirmation, and last the file that does not exist.
    OpenMapFiles(nullptr, {folder.File("maps.d"), notes, broken, folder.File("good.jpeg"), folder.File("gone.tif")});
    CloseModalWindows();

    EXPECT_EQ(viewers, 1);
    EXPECT_FALSE(calibrated) << "a map from a file carries no calibration of ours";
    const QStringList& asked = ui.asked();
    // Four messages plus the one confirmation from closing the viewer.
    ASSERT_EQ(asked.size(), 5) << asked.join(" | ").toStdString();
    const std::string names[] = {folder.File("maps.d"), notes, broken, "", folder.File("gone.tif")};
    // Entry 3 is the close confirmation, which names no file, so it is checked separately below.
    for (int k : {0, 1, 2, 4}) {
        EXPECT_TRUE(asked[k].startsWith("message: ")) << asked[k].toStdString();
        EXPECT_TRUE(asked[k].contains(QString::fromStdString(names[k]))) << asked[k].toStdString();
    }
    // The folder's message says that it is a folder.
    EXPECT_TRUE(asked[0].contains("folder"));
    EXPECT_TRUE(asked[3].startsWith("confirm: "));
}

// A cut-off JPEG and an oversized BMP are named and refused; a JPEG that only has stray bytes in its
// header opens, with libjpeg's note in the status line; the next map still opens.
TEST(OpenMapFiles, DamagedMapsAreNamedAndAnOddOneOpensWithANote)
{
    Settings = {};
    ScriptedUiService ui;
    ScopedUiService scope{ui};
    TempFolder folder;
    Bitmap picture(64, 48, tPixelFormat::pf24bit);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            picture.setPixelColour(x, y, MakeColour(x * 4, y * 5, (x + y) * 2));
    SaveMapImage(folder.File("good.jpg"), picture, tGraphicFormat::Jpg, tPixelFormat::pf24bit, 90);
    const std::string good = TempFolder::Read(folder.File("good.jpg"));
    // Keeps 60 % of the bytes of a valid JPEG, so decoding runs out of data and the message
    // carries libjpeg's premature-end text.
    const std::string cut = folder.Write("cut.jpg", good.substr(0, good.size() * 6 / 10));
    // A JPEG begins with a two-byte start marker; the next segment's marker fills bytes 2 and 3,
    // and its big-endian length at bytes 4 and 5 counts itself but not the marker. So 4 plus that
    // length is the first byte after the segment: with a length of 16, the three bytes go in at
    // offset 20.
    const std::size_t afterApp0 = 4 + (std::size_t{static_cast<unsigned char>(good[4])} << 8 | static_cast<unsigned char>(good[5]));
    const std::string odd = folder.Write("odd.jpg", good.substr(0, afterApp0) + "xyz" + good.substr(afterApp0));
    // The loader refuses this BMP as too large, and its message says so.
    const std::string huge = folder.Write("huge.bmp", OversizedRunLengthBmp());

    QStringList notes;
    for (int k = 0; k < 2; ++k)
        AnswerNextModalOf<TfMapViewer>([&](TfMapViewer* viewer) {
            notes << viewer->StatusText(kPanelFree);
            ui.Push(true);
            viewer->findChild<QPushButton*>("bClose")->click();
        });
    OpenMapFiles(nullptr, {cut, huge, odd, folder.File("good.jpg")});
    CloseModalWindows();

    ASSERT_EQ(notes.size(), 2);
    EXPECT_TRUE(notes[0].contains(QString::fromStdString(odd)) && notes[0].contains("3 extraneous bytes")) << notes[0].toStdString();
    // The good map opens with an empty note, so the note belongs only to the map that caused it.
    EXPECT_TRUE(notes[1].isEmpty()) << notes[1].toStdString();
    const QStringList messages = ui.asked().filter("message: ");
    // Only the cut JPEG and the huge BMP produce messages; the odd JPEG opens.
    ASSERT_EQ(messages.size(), 2) << ui.asked().join(" | ").toStdString();
    EXPECT_TRUE(messages[0].contains(QString::fromStdString(cut)) && messages[0].contains("Premature end")) << messages[0].toStdString();
    EXPECT_TRUE(messages[1].contains(QString::fromStdString(huge)) && messages[1].contains("too large")) << messages[1].toStdString();
}
