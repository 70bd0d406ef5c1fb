#include "earth/forms/StandInGlobe.h"
#include "earth/forms/TGEPanel.h"
#include "earth/forms/TfGlobe.h"
#include "earth/forms/TfVarnGE.h"
#include "i18n/Translator.h"
#include "platform/forms/ScriptedUiService.h"
#include "settings/forms/ApplicationSettings.h"
#include "app/forms/TfTimerMsg.h"
#include "viewer/forms/TGeoMap.h"
#include "viewer/forms/TfMapViewer.h"

#include "ModalDriver.h"
#include "TempFolder.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class CaptureWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings = tSettings{};
        Settings.plus.waitScale = 0; // every fixed wait off; the globe's own flight and streaming stay
        Settings.plus.pauseAfterMove = 0;
        FillDictionary();
        window = std::make_unique<TfVarnGE>(std::make_shared<StandInGlobeConnector>(folder.File("korvath.ini")));
        window->show();
        // Step 1 once the view is linked and embedded.
        EXPECT_TRUE(WaitUntil([&] { return window->step() == 1 || window->ge()->failed(); }, 20000));
        ASSERT_EQ(window->step(), 1);
    }
    void TearDown() override
    {
        CloseModalWindows();
        window.reset();
        delete GlobeWindow();
        Settings = tSettings{};
    }

    QPushButton* Button(const char* name) const { return window->findChild<QPushButton*>(name); }
    QString Field(const char* name) const { return window->findChild<QLineEdit*>(name)->text(); }
    int Page() const { return window->findChild<QStackedWidget*>("pcSteps")->currentIndex(); }

    // Frames the map at `altitude` metres over the built-in map and plans rows x cols.
    void Plan(double altitude, int rows, int cols)
    {
        window->SetEyeAltitude(altitude);
        Button("bbSetMap")->click();
        ASSERT_EQ(window->step(), 2);
        window->findChild<QSpinBox*>("seNumRows")->setValue(rows);
        window->findChild<QSpinBox*>("seNumCols")->setValue(cols);
        window->RefreshStep();
    }

    TempFolder folder;
    ScriptedUiService ui;
    ScopedUiService scope{ui};
    std::unique_ptr<TfVarnGE> window;
};

} // namespace

// The five steps end to end: frame, plan, measure, scan; the result is the planned size and carries
// nine calibration points.
TEST_F(CaptureWindowTest, FramesPlansAndScansIntoACalibratedResult)
{
    EXPECT_EQ(Page(), 1);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Step 2")));
    // The step buttons round to their step; the field follows.
    window->SetEyeAltitude(5730);
    Button("sbUp1000")->click();
    EXPECT_EQ(window->eyeAltitude(), 7000);
    EXPECT_EQ(Field("eAlti2"), QStringLiteral("7000"));
    // Page Up at step 1, on the press and again on the release.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier), release(QEvent::KeyRelease, Qt::Key_PageUp, Qt::NoModifier);
    window->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return window->isActiveWindow(); }));
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QApplication::sendEvent(focus, &press);
    EXPECT_EQ(window->eyeAltitude(), 10500);
    QApplication::sendEvent(focus, &release);
    EXPECT_EQ(window->eyeAltitude(), 15750);

    Plan(8000, 2, 2);
    EXPECT_EQ(Page(), 2);
    ASSERT_NE(window->overview(), nullptr);
    EXPECT_TRUE(window->overview()->isVisible());
    EXPECT_TRUE(window->overview()->gridValid());
    EXPECT_EQ(window->plan().rows, 2);
    EXPECT_EQ(window->eyeAltitude(), window->layout().eyeAltitude);
    window->grab().save(QString::fromStdString(folder.File("plan.png")));
    if (const char* shots = std::getenv("KORVATH_SHOTS"))
        window->grab().save(QString::fromUtf8(shots) + QStringLiteral("/capture-plan.png"));

    Button("bbSetView")->click();
    EXPECT_EQ(window->step(), 3);
    EXPECT_FALSE(window->overview()->isVisible());
    EXPECT_TRUE(Field("leMapName").startsWith(QStringLiteral("GE")));
    EXPECT_EQ(Field("leMapName").size(), 12);
    for (const tCaptureTile& tile : window->plan().tiles)
        EXPECT_GT(tile.lat, -90) << "measured in the map view";

    Button("bbStartStitch")->click();
    EXPECT_TRUE(window->captureComplete());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(ui.asked().isEmpty()) << "a complete scan closes without a question";
    EXPECT_EQ(window->captureResult().width(), window->layout().resultWidth);
    ASSERT_TRUE(window->calibration().available);
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(window->calibration().points[k].status, kCalibSet) << k;
}

// A break while the scan runs stops it before the next tile; the question is asked once, and the
// tiles and records so far are kept for the viewer.
TEST_F(CaptureWindowTest, BreakDuringTheScanKeepsWhatWasCaptured)
{
    Plan(8000, 3, 3);
    Button("bbSetView")->click();
    ASSERT_EQ(window->step(), 3);
    ui.Push(true);
    bool pressed = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!pressed && window->step() == 4 && window->findChild<QLabel*>("pRow")->text() == QStringLiteral("2")) {
            pressed = true;
            Button("sbClose5")->click();
        }
    });
    watcher.start(5);
    Button("bbStartStitch")->click();
    watcher.stop();
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(window->captureComplete());
    EXPECT_TRUE(window->keepPartial());
    EXPECT_EQ(ui.asked().size(), 1);
    const auto& p = window->calibration().points;
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(p[k].status, (k == 1 || k == 2 || k == 5) ? kCalibSet : kCalibNotSet) << k;
    EXPECT_FALSE(window->isVisible());
}

// Bad plans: a plan past the memory or map limit is refused with its size before the scan, and the
// counts go back; a typed altitude of 0 is refused with a message.
TEST_F(CaptureWindowTest, BadPlansAndAltitudesAreRefused)
{
    window->findChild<QLineEdit*>("eAlti2")->setText(QStringLiteral("0"));
    emit window->findChild<QLineEdit*>("eAlti2")->editingFinished();
    ASSERT_EQ(ui.asked().size(), 1);
    EXPECT_TRUE(ui.asked()[0].contains(QStringLiteral("greater than 0"))) << ui.asked()[0].toStdString();
    EXPECT_GT(window->eyeAltitude(), 0);

    Plan(50000, 2, 2);
    ASSERT_EQ(window->plan().rows, 2);
    window->findChild<QSpinBox*>("seNumRows")->setValue(80);
    window->findChild<QSpinBox*>("seNumCols")->setValue(80);
    window->RefreshStep();
    ASSERT_EQ(ui.asked().size(), 2);
    EXPECT_TRUE(ui.asked().back().contains(QStringLiteral("1,000,000,000")) || ui.asked().back().contains(QStringLiteral("MB")))
        << ui.asked().back().toStdString();
    EXPECT_EQ(window->plan().rows, 2);
    EXPECT_EQ(window->findChild<QSpinBox*>("seNumRows")->value(), 2);
}

// The main window's hand-over: the result goes to the viewer with its nine points, squared first when
// the setting says so.
TEST(CaptureHandOver, TheViewerShowsTheCalibratedResult)
{
    TempFolder folder;
    ScriptedUiService ui;
    ScopedUiService scope{ui};
    Settings = tSettings{};
    Settings.plus.waitScale = 0;
    Settings.plus.pauseAfterMove = 0;
    Settings.plus.quadraticallyPixels = true;
    Settings.stitch.MaximizeMapViewer = false;
    FillDictionary();
    QWidget mainWindow;
    mainWindow.show();
    int capturedHeight = 0, shownHeight = 0, shownPoints = 0;
    bool loadingShown = false;
    // The window's own loop waits for the globe; the steps follow from a timer once it is at step 1.
    QTimer steps;
    bool started = false;
    QObject::connect(&steps, &QTimer::timeout, [&] {
        auto* capture = qobject_cast<TfVarnGE*>(QApplication::activeModalWidget());
        if (started || !capture || capture->step() != 1)
            return;
        started = true;
        capture->SetEyeAltitude(20000);
        capture->findChild<QPushButton*>("bbSetMap")->click();
        capture->findChild<QSpinBox*>("seNumRows")->setValue(2);
        capture->findChild<QSpinBox*>("seNumCols")->setValue(2);
        capture->RefreshStep();
        capture->findChild<QPushButton*>("bbSetView")->click();
        capturedHeight = capture->layout().resultHeight;
        AnswerNextModalOf<TfTimerMsg>([&](TfTimerMsg* message) {
            loadingShown = true;
            AnswerNextModalOf<TfMapViewer>([&](TfMapViewer* viewer) {
                shownHeight = viewer->gmMap()->MapHeight();
                shownPoints = viewer->gmMap()->CalibPointCount();
                viewer->done(0);
            }, 20000);
            message->done(0);
        }, 20000);
        capture->findChild<QPushButton*>("bbStartStitch")->click();
    });
    steps.start(20);
    RunGlobeCapture(&mainWindow, std::make_shared<StandInGlobeConnector>(folder.File("korvath.ini")));
    steps.stop();
    EXPECT_TRUE(started);
    EXPECT_TRUE(loadingShown);
    EXPECT_EQ(shownPoints, 9);
    // Mercator keeps a pixel square on the ground where it lies; across a map the corner pairings
    // differ a little, and the correction stays that small.
    EXPECT_NEAR(shownHeight, capturedHeight, capturedHeight / 100.0);
    CloseModalWindows();
    delete GlobeWindow();
    Settings = tSettings{};
}
