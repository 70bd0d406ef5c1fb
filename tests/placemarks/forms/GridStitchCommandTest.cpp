#include "settings/forms/ApplicationSettings.h"
#include "i18n/Translator.h"
#include "imaging/ImageFiles.h"
#include "matrix/forms/TfVarnMapMatrix.h"
#include "placemarks/GridHandOver.h"
#include "placemarks/forms/GridStitchCommand.h"
#include "app/forms/TfTimerMsg.h"
#include "matrix/forms/TfAutomatic.h"
#include "matrix/forms/TfVarnPreview.h"
#include "platform/forms/QtUiService.h"
#include "platform/forms/ScriptedUiService.h"
#include "viewer/CalibrationPoints.h"
#include "viewer/forms/TGeoMap.h"
#include "viewer/forms/TfGeoMap.h"
#include "viewer/forms/TfMapViewer.h"

#include "ModalDriver.h"
#include "TempFolder.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTest>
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
        activeTask = kTaskPlacemarkGridStitch;
        std::filesystem::create_directories(folder.File("images"));
    }
    void TearDown() override
    {
        CloseModalWindows();
        Settings = tSettings{};
        activeTask = 0;
    }

    std::string Pattern(const std::string& text)
    {
        const std::string path = folder.File("alps.pgp");
        std::ofstream(path) << text;
        return path;
    }
    void Images(int count)
    {
        Bitmap image(40, 30, tPixelFormat::pf24bit);
        image.fill(0x336699);
        for (int n = 1; n <= count; ++n)
            SaveMapImage(folder.File("images/" + std::to_string(n) + ".jpg"), image, tGraphicFormat::Jpg, tPixelFormat::pf24bit, 90);
    }

    TempFolder folder;
    ScriptedUiService ui;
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
    tGridHandOver grid;
    AnswerNextModalOf<TfVarnMapMatrix>([&](TfVarnMapMatrix* matrix) {
        rows = matrix->findChild<QSpinBox*>("seNumRows")->value();
        cols = matrix->findChild<QSpinBox*>("seNumCols")->value();
        grid = matrix->gridHandOver();
        matrix->done(QDialog::Rejected);
    });
    RunGridStitch(nullptr);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 2);
    EXPECT_FLOAT_EQ(grid.overlapRatio, 0.4f);
    EXPECT_EQ(grid.imageFolder, folder.File("images"));
    EXPECT_FALSE(grid.calibrated);
    EXPECT_EQ(FilterText(ui.lastOpenRequest().filters.front()), QStringLiteral("Placemark Grid Pattern File (*.pgp)"));
}

TEST_F(GridStitchCommandTest, AMissingImageOrABadPatternStopsBeforeTheWindow)
{
    // 4 x 4 wants 01.jpg .. 16.jpg: "1.jpg" does not count.
    ui.Push(QString::fromStdString(Pattern("[Grid]\nNumRows=4\nNumCols=4\nOverlapping=10\n")));
    ui.Push(QString::fromStdString(folder.File("images")));
    ui.Push(false); // do not search another folder
    Images(1);
    RunGridStitch(nullptr);
    ASSERT_EQ(ui.asked().size(), 3);
    EXPECT_TRUE(ui.asked()[2].startsWith("confirm: ")) << ui.asked()[2].toStdString();
    EXPECT_TRUE(ui.asked()[2].contains(QString::fromStdString(folder.File("images/01.jpg")))) << ui.asked()[2].toStdString();

    const struct {
        const char* pattern;
        const char* says;
    } cases[] = {
        {"[settings]\nNumRows=2\n", "is no"},
        // Rows and columns as the matrix takes them, 1..999, each named; the product overflowed an
        // int, and -1 x -1 counted as one image.
        {"[Grid]\nNumRows=0\nNumCols=3\nOverlapping=10\n", "Bad grid pattern parameter NumRows=0 in"},
        {"[Grid]\nNumRows=0x80000000\nNumCols=2\n", "NumRows=0x80000000"},
        {"[Grid]\nNumRows=-1\nNumCols=-1\n", "NumRows=-1"},
        {"[Grid]\nNumRows=3\nNumCols=1000\n", "NumCols=1000"},
        {"[Grid]\nNumRows=3\n", "NumCols= in"},
    };
    for (const auto& c : cases) {
        ui.Push(QString::fromStdString(Pattern(c.pattern)));
        const int before = static_cast<int>(ui.asked().size());
        RunGridStitch(nullptr);
        ASSERT_EQ(ui.asked().size(), before + 2) << c.pattern;
        EXPECT_TRUE(ui.asked().back().contains(QString::fromLatin1(c.says))) << ui.asked().back().toStdString();
    }
}

TEST_F(GridStitchCommandTest, TheGridRoadFromPatternToCalibratedResult)
{
    // The road of a placemark grid from end to end: the pattern and four images of 1200 x 900, the size
    // of screen captures (cut from one picture, overlapping by the pattern's 10 %: each next image 1080
    // pixels right or 810 down), open the matrix window; its stitch joins them by the grid rules, which
    // show each join's preview (continueSearch forced to 1); the result, 2280 x 1710, goes to the
    // viewer, whose "Calibrate" places the pattern's corners on it.
    Bitmap picture(2280, 1710, tPixelFormat::pf24bit);
    for (int y = 0; y < 1710; ++y)
        for (int x = 0; x < 2280; ++x)
        {
            // Blocks of 8 x 8 pixels in cube colours that never repeat in a pattern.
            const unsigned block = static_cast<unsigned>(x / 8) * 7919u + static_cast<unsigned>(y / 8) * 104729u;
            const unsigned h = (block ^ (block >> 7)) * 2654435761u;
            picture.setPixelColour(x, y, MakeColour(51 * (h % 6), 51 * ((h / 6) % 6), 51 * ((h / 36) % 6)));
        }
    for (int n = 0; n < 4; ++n) {
        Bitmap image(1200, 900, tPixelFormat::pf24bit);
        for (int y = 0; y < 900; ++y)
            for (int x = 0; x < 1200; ++x)
                image.setPixelColour(x, y, picture.pixelColour(x + n % 2 * 1080, y + n / 2 * 810));
        SaveMapImage(folder.File("images/" + std::to_string(n + 1) + ".jpg"), image, tGraphicFormat::Jpg, tPixelFormat::pf24bit, 100);
    }
    ui.Push(QString::fromStdString(Pattern("[Grid]\nNumRows=2\nNumCols=2\nOverlapping=10\n[calibration]\n"
                                           "P1lat=50\nP1lon=10\nP2lat=50\nP2lon=11\nP3lat=49\nP3lon=10\nP4lat=49\nP4lon=11\n")));
    ui.Push(QString::fromStdString(folder.File("images")));
    Settings.stitch.MaximizeMapViewer = false;
    Settings.stitch.pauseAfter = false;

    // Whatever modal window comes next is answered by its kind, until the viewer has been closed.
    int previews = 0, viewerWidth = 0, viewerHeight = 0;
    bool calibrated = false, started = false, viewerClosed = false;
    tCalibPointSet calibration;
    auto* driver = new QTimer(qApp);
    driver->setInterval(20);
    QObject::connect(driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* message = qobject_cast<TfTimerMsg*>(modal)) {
            QTest::keyClick(message, Qt::Key_Space);
        } else if (auto* preview = qobject_cast<TfVarnPreview*>(modal)) {
            ++previews;
            preview->accept();
        } else if (auto* geo = qobject_cast<TfGeoMap*>(modal)) {
            TGeoMap& map = *geo->gmMap();
            if (map.width() < 200)
                return; // not laid out yet
            const int w = map.MapWidth(), h = map.MapHeight();
            const QPoint corners[] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
            for (int k = 1; k <= 4; ++k) {
                geo->CornerClick(k);
                const QPoint at = map.MapToScreen(corners[k - 1]);
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), map.mapToGlobal(QPointF(at)), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&map, &press);
                QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), map.mapToGlobal(QPointF(at)), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(&map, &release);
            }
            geo->close();
        } else if (auto* viewer = qobject_cast<TfMapViewer*>(modal)) {
            if (!calibrated) {
                viewerWidth = viewer->gmMap()->MapWidth();
                viewerHeight = viewer->gmMap()->MapHeight();
                calibrated = true;
                // Later, from the event loop: this handler must return to answer the next window.
                QTimer::singleShot(0, viewer, [viewer] { viewer->findChild<QPushButton*>("bCalibrate")->click(); });
                return;
            }
            ui.Push(true); // close the view of the result
            viewerClosed = true;
            calibration = viewer->calibration();
            viewer->findChild<QPushButton*>("bClose")->click();
        } else if (auto* matrix = qobject_cast<TfVarnMapMatrix*>(modal)) {
            if (viewerClosed) {
                driver->stop();
                matrix->done(QDialog::Rejected);
            } else if (!started) {
                started = true;
                QTimer::singleShot(0, matrix, [matrix] { matrix->Execute(); });
            }
        }
    });
    driver->start();
    RunGridStitch(nullptr);
    driver->stop();
    driver->deleteLater();

    EXPECT_EQ(previews, 3) << "one preview a join";
    EXPECT_EQ(viewerWidth, 2280);
    EXPECT_EQ(viewerHeight, 1710);
    EXPECT_TRUE(calibration.available);
    EXPECT_EQ(calibration.points[9].latitude, 49.5);
    EXPECT_EQ(calibration.points[9].longitude, 10.5);
    EXPECT_EQ((QPoint{calibration.points[9].pixelX, calibration.points[9].pixelY}), QPoint(viewerWidth / 2, viewerHeight / 2));
}
