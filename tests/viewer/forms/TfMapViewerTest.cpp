/*
 * Drives the TfMapViewer window as a user would: zoom buttons and items, scroll bars, mouse
 * actions, the wheel, closing, saving, adjusting and calibrating. Each result is checked through
 * the status panels and the TGeoMap inside the viewer. The fixture resets the global Settings and
 * activeTask around each test, opens a viewer non-modally with its view brought to a requested
 * size, and installs a ScriptedUiService whose pushed answers settle confirmations and which
 * records every question. Dialogs the viewer opens modally are answered by handlers registered
 * with AnswerNextModalOf before the click that opens them. Status panels 0 to 4 hold X, Y,
 * longitude, latitude and the zoom percentage.
 */
#include "adjust/forms/TfAdjust.h"
#include "app/forms/TfTimerMsg.h"
#include "settings/forms/ApplicationSettings.h"
#include "i18n/Translator.h"
#include "platform/KorvathError.h"
#include "platform/forms/LabeledEdit.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/ScriptedUiService.h"
#include "viewer/forms/TfCornerCoordinates.h"
#include "viewer/forms/TfGeoMap.h"
#include "viewer/CalibrationPoints.h"
#include "viewer/forms/TGeoMap.h"
#include "viewer/forms/TfMapViewer.h"
#include "viewer/forms/TfVarnSave.h"

#include "GdalTools.h"
#include "ModalDriver.h"
#include "TempFolder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

void Mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}
// Press and release name the left button; a drag holds it during the move, and a hover holds no
// button.
void Press(QWidget& w, QPoint at) { Mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
void Drag(QWidget& w, QPoint at) { Mouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
void Hover(QWidget& w, QPoint at) { Mouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
void Release(QWidget& w, QPoint at) { Mouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
void Wheel(QWidget& w, QPoint at, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // One notch is 120 units of angle delta, Qt's step for a wheel click; a positive value means
    // the wheel turned away from the user.
    QWheelEvent event(QPointF(at), w.mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &event);
}

QString English(const char* key)
{
    // Texts are compared with their English translation, so the checks follow the dictionary
    // rather than the source key.
    return QString::fromStdString(TranslateText(key, kEnglish));
}

Bitmap PlainMap(int w, int h)
{
    Bitmap map(w, h, tPixelFormat::pf24bit);
    map.fill(MakeColour(200, 220, 180));
    return map;
}

QPoint Offsets(const TGeoMap& map) { return {map.OffsetX(), map.OffsetY()}; }

const std::array<tLatLon, 4> kGridCorners{tLatLon{50, 10}, tLatLon{50, 11}, tLatLon{49, 10}, tLatLon{49, 11}};

class MapViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Not maximised, so that the window can be resized to give the view the size a test asks
        // for.
        Settings = tSettings{};
        Settings.stitch.MaximizeMapViewer = false;
        FillDictionary();
        // The task decides which buttons the viewer shows; for kTaskMapMatrix, the Calibrate
        // button stays hidden.
        activeTask = kTaskMapMatrix;
    }
    void TearDown() override
    {
        CloseModalWindows();
        Settings = tSettings{};
        activeTask = 0;
    }

    // A viewer on the map, shown (not modally), its view resized to w x h control pixels.
    std::unique_ptr<TfMapViewer> Open(Bitmap map, int w = 800, int h = 600, TfMapViewer::tGridCorners gridCorners = std::nullopt)
    {
        auto viewer = std::make_unique<TfMapViewer>(nullptr, gridCorners);
        viewer->gmMap()->SetMapImage(std::move(map));
        viewer->show();
        // Waits until the viewer is on screen before its view is measured.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
        TGeoMap& view = *viewer->gmMap();
        // The window's other controls take part of its room, so the window grows or shrinks by the
        // view's shortfall. For example, a view of 700 x 500 that should be 800 x 600 grows the
        // window by 100 x 100.
        viewer->resize(viewer->size() + QSize(w - view.width(), h - view.height()));
        // The new size reaches the view only once the window system applies it, so this waits for
        // it.
        EXPECT_TRUE(WaitUntil([&] { return view.size() == QSize(w, h); })) << view.width() << "x" << view.height();
        return viewer;
    }

    static QPushButton* Button(TfMapViewer& viewer, const char* name) { return viewer.findChild<QPushButton*>(name); }
    static QScrollBar* Bar(TfMapViewer& viewer, const char* name) { return viewer.findChild<QScrollBar*>(name); }
    static bool Shown(TfMapViewer& viewer, const char* name) { return !viewer.findChild<QWidget*>(name)->isHidden(); }

    static void Choose(TfMapViewer& viewer, const char* group, const QString& item)
    {
        // Items are found by their shown text, so callers pass the translated text for translated
        // items.
        for (QRadioButton* button : viewer.findChild<RadioGroup*>(group)->findChildren<QRadioButton*>()) {
            if (button->text() == item) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no item " << item.toStdString();
    }
    // Returns -1 when no item is checked, which the tests expect once the shown zoom matches no
    // item.
    static int ChosenZoom(TfMapViewer& viewer) { return viewer.findChild<RadioGroup*>("rgZoom")->ItemIndex(); }

    static QStringList SaveLines(TfMapViewer& viewer)
    {
        QStringList lines;
        // The three save labels read in order: only the middle one is set for a map alone, and all
        // three for a map with its calibration.
        for (const char* name : {"lSave1", "lSave2", "lSave3"})
            lines << viewer.findChild<QLabel*>(name)->text();
        return lines;
    }

    // Declared in this order, so the service exists before the scope that routes questions to it,
    // and the scope ends first.
    ScriptedUiService ui;
    ScopedUiService scope{ui};
};

} // namespace

TEST_F(MapViewerTest, OpensFittedAndZoomsInSteps)
{
    auto viewer = Open(PlainMap(4000, 3000));
    TGeoMap& map = *viewer->gmMap();
    // Fitted when shown and again when the window changed size, as long as "fit" is chosen.
    EXPECT_EQ(viewer->StatusText(4), QStringLiteral("20%"));
    // For 4000 x 3000 in 800 x 600, both sides give 0.2, so the whole map fits at 20 % and no bars
    // are needed.
    EXPECT_EQ(map.Magnification(), 0.2);
    EXPECT_EQ(ChosenZoom(*viewer), 0);
    EXPECT_FALSE(Shown(*viewer, "sbHor"));
    EXPECT_FALSE(Shown(*viewer, "pVer"));
    EXPECT_EQ(Offsets(map), QPoint(0, 0));
    // Uncalibrated, so only the middle save line is set.
    EXPECT_EQ(SaveLines(*viewer), QStringList({QString(), English("M_a_p"), QString()}));
    EXPECT_FALSE(Shown(*viewer, "pShowCalib"));
    EXPECT_FALSE(Shown(*viewer, "bCalibrate"));

    for (const char* percent : {"24%", "28%", "34%", "40%"}) {
        // Each click multiplies the magnification by the fourth root of two, shown rounded: 24,
        // 28, 34 and 40 % from 20 %.
        Button(*viewer, "bPlus")->click();
        EXPECT_EQ(viewer->StatusText(4), QLatin1String(percent));
        // The pixel in the middle stays in the middle.
        const QPoint centre = map.ScreenToMap(QPoint(map.width() / 2, map.height() / 2));
        EXPECT_NEAR(centre.x(), 2000, 1) << percent;
        EXPECT_NEAR(centre.y(), 1500, 1) << percent;
        // Runs queued layout and scroll bar updates before the next click.
        QApplication::processEvents();
    }
    // Four steps double 0.2.
    EXPECT_NEAR(map.Magnification(), 0.4, 1e-12);
    EXPECT_EQ(ChosenZoom(*viewer), -1) << "\"fit\" is no longer what is shown";
    EXPECT_TRUE(Shown(*viewer, "sbHor"));
    EXPECT_TRUE(Shown(*viewer, "pVer"));
    EXPECT_TRUE(Shown(*viewer, "pVerHor"));

    // The far end of each bar is the map's far edge.
    ASSERT_TRUE(WaitUntil([&] { return map.height() < 600; })) << "the horizontal bar takes room";
    QScrollBar* hor = Bar(*viewer, "sbHor");
    QScrollBar* ver = Bar(*viewer, "sbVer");
    // Each bar's maximum is the largest offset; there the view ends at the map's far edge, to
    // within a pixel.
    hor->setValue(hor->maximum());
    ver->setValue(ver->maximum());
    EXPECT_EQ(map.OffsetX(), hor->maximum());
    EXPECT_EQ(map.OffsetY(), ver->maximum());
    EXPECT_NEAR(map.OffsetX() + map.width() / map.Magnification(), 4000, 1);
    EXPECT_NEAR(map.OffsetY() + map.height() / map.Magnification(), 3000, 1);

    for (const char* percent : {"34%", "28%", "24%", "20%"}) {
        Button(*viewer, "bMinus")->click();
        EXPECT_EQ(viewer->StatusText(4), QLatin1String(percent));
    }
    // Back at 20 % the map fits and the bars hide again; layout happens later, hence the wait.
    EXPECT_TRUE(WaitUntil([&] { return !Shown(*viewer, "sbHor") && !Shown(*viewer, "pVer"); }));
}

TEST_F(MapViewerTest, ZoomItemsAndTheLimitsOfTheMagnification)
{
    auto viewer = Open(PlainMap(4000, 3000));
    TGeoMap& map = *viewer->gmMap();
    // Item 1000, at index 9, is the upper limit of the magnification: plus leaves it at 10, and
    // the item stays chosen.
    Choose(*viewer, "rgZoom", QStringLiteral("1000"));
    EXPECT_EQ(viewer->StatusText(4), QStringLiteral("1000%"));
    Button(*viewer, "bPlus")->click();
    EXPECT_EQ(map.Magnification(), 10.0);
    EXPECT_EQ(viewer->StatusText(4), QStringLiteral("1000%"));
    EXPECT_EQ(ChosenZoom(*viewer), 9) << "still at the chosen item";
    // One step down: 1000 / 1.189... rounds to 841 %, which matches no item.
    Button(*viewer, "bMinus")->click();
    EXPECT_EQ(viewer->StatusText(4), QStringLiteral("841%"));
    EXPECT_EQ(ChosenZoom(*viewer), -1);

    // At 10 % the map is smaller than the view: no bars, and it sits at the top left.
    Choose(*viewer, "rgZoom", QStringLiteral("10"));
    EXPECT_EQ(viewer->StatusText(4), QStringLiteral("10%"));
    EXPECT_TRUE(WaitUntil([&] { return !Shown(*viewer, "sbHor") && !Shown(*viewer, "pVer"); }));
    EXPECT_EQ(Offsets(map), QPoint(0, 0));
    // 10 % is the lower limit, so minus leaves it there.
    Button(*viewer, "bMinus")->click();
    EXPECT_EQ(map.Magnification(), 0.1);

    // Choosing fit again returns to 20 %.
    Choose(*viewer, "rgZoom", QStringLiteral("fit"));
    EXPECT_EQ(viewer->StatusText(4), QStringLiteral("20%"));
}

TEST_F(MapViewerTest, BarsScrollTheViewAndTheMouseKeepsThemInStep)
{
    auto viewer = Open(PlainMap(4000, 3000));
    TGeoMap& map = *viewer->gmMap();
    Choose(*viewer, "rgZoom", QStringLiteral("100"));
    // At 100 % the map is larger than the view, so the bars appear and take room from the view,
    // changing its size.
    ASSERT_TRUE(WaitUntil([&] { return map.size() != QSize(800, 600); })) << "bars appear";
    QScrollBar* hor = Bar(*viewer, "sbHor");
    QScrollBar* ver = Bar(*viewer, "sbVer");

    const int top = map.OffsetY();
    // Each bar sets only its own offset.
    hor->setValue(1200);
    EXPECT_EQ(Offsets(map), QPoint(1200, top));
    ver->setValue(500);
    EXPECT_EQ(Offsets(map), QPoint(1200, 500)) << "the other bar's offset stays";

    // Control pixel (400, 300) plus offsets (1200, 500) is image pixel (1600, 800); hovering moves
    // no bar.
    Hover(map, {400, 300});
    EXPECT_EQ(hor->value(), 1200);
    EXPECT_EQ(viewer->StatusText(0), QStringLiteral("X=1600"));
    EXPECT_EQ(viewer->StatusText(1), QStringLiteral("Y=800"));
    EXPECT_EQ(viewer->StatusText(2), QString()) << "not calibrated: no longitude";
    EXPECT_EQ(viewer->StatusText(3), QString());

    // A drag pans the map; the bars follow.
    Press(map, {400, 300});
    // The first move goes nowhere; the second, 100 left and 50 up, pans by (100, 50), and the bars
    // take the new offsets.
    Drag(map, {400, 300});
    Drag(map, {300, 250});
    Release(map, {300, 250});
    EXPECT_EQ(Offsets(map), QPoint(1300, 550));
    EXPECT_EQ(hor->value(), 1300);
    EXPECT_EQ(ver->value(), 550);

    // The wheel scrolls down by three lines of 20 pixels; with Ctrl it zooms one step.
    Wheel(map, {300, 250}, -1);
    // One notch down: 550 + 3 x 20 = 610, and the vertical bar follows.
    EXPECT_EQ(map.OffsetY(), 610);
    EXPECT_EQ(ver->value(), 610);
    Wheel(map, {300, 250}, 1, Qt::ControlModifier);
    // One zoom step up from 100 %: 100 x 1.189... shows as 119 %.
    EXPECT_EQ(viewer->StatusText(4), QStringLiteral("119%"));

    QEvent leave(QEvent::Leave);
    // Leaving the view clears the coordinate panels.
    QApplication::sendEvent(&map, &leave);
    EXPECT_EQ(viewer->StatusText(0), QString());
}

TEST_F(MapViewerTest, MouseActionsAndTheZoomWindow)
{
    auto viewer = Open(PlainMap(4000, 3000));
    TGeoMap& map = *viewer->gmMap();
    EXPECT_EQ(map.MouseAction(), tMouseAction::maPan);
    Choose(*viewer, "rgMouseAction", English("Zoom drag"));
    EXPECT_EQ(map.MouseAction(), tMouseAction::maZoomDrag);
    Choose(*viewer, "rgMouseAction", English("Zoom window"));
    ASSERT_EQ(map.MouseAction(), tMouseAction::maZoomWind);

    // At 20 % a window of 200 x 100 control pixels is 1000 x 500 image pixels: 80 %.
    Press(map, {100, 100});
    Drag(map, {300, 200});
    Release(map, {300, 200});
    // 800 / 1000 = 0.8, so the window's width decides; no item is 80, so none stays chosen.
    EXPECT_EQ(viewer->StatusText(4), QStringLiteral("80%"));
    EXPECT_EQ(ChosenZoom(*viewer), -1);
    EXPECT_TRUE(Shown(*viewer, "sbHor"));
    // The bar takes the offset that the zoom window set.
    EXPECT_EQ(Bar(*viewer, "sbHor")->value(), map.OffsetX());

    Choose(*viewer, "rgMouseAction", English("Pan_map"));
    EXPECT_EQ(map.MouseAction(), tMouseAction::maPan);
}

// The hand-over: every point of status 1 goes to the view and becomes 2; a point the view refuses
// keeps its status; points given before are not given again.
TEST_F(MapViewerTest, ShowsACalibratedMapHandedOver)
{
    // The viewer's texts follow the language setting, hence the German title and labels below.
    Settings.application.language = kGerman;
    const tCalibPoint corners[4] = {{50, 10, 0, 0, kCalibSet}, {50, 11, 1000, 0, kCalibSet},
                                    {49, 10, 0, 800, kCalibSet}, {49, 11, 1000, 800, kCalibSet}};
    tCalibPointSet calibration;
    auto& calibPoints = calibration.points;
    for (int k = 1; k <= 4; ++k)
        calibPoints[k] = corners[k - 1];
    // Point 5 has a NaN latitude, so the view refuses it. Point 9 is already kCalibGiven and is
    // not handed over again, which leaves 4 points in the view.
    calibPoints[5] = {std::nan(""), 10.5, 500, 0, kCalibSet};
    calibPoints[9] = {49.5, 10.5, 500, 400, kCalibGiven};
    calibration.available = true;

    bool answered = false;
    // ShowMapViewer opens the viewer modally, so every check on the open viewer runs in this
    // handler.
    AnswerNextModalOf<TfMapViewer>([&](TfMapViewer* viewer) {
        answered = true;
        TGeoMap& map = *viewer->gmMap();
        EXPECT_EQ(map.CalibPointCount(), 4);
        EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Kartenbetrachter"));
        EXPECT_EQ(SaveLines(*viewer), QStringList({QStringLiteral("K a r t e"), QStringLiteral("und"),
                                                   QStringLiteral("Kalibrierung")}));
        EXPECT_TRUE(Shown(*viewer, "pShowCalib"));

        // At 100 % every control pixel is an image pixel: (250, 200) is a quarter of the way in.
        Choose(*viewer, "rgZoom", QStringLiteral("100"));
        // MapToScreen gives the control pixel of image pixel (250, 200), so the hover reads
        // exactly that pixel.
        Hover(map, map.MapToScreen({250, 200}));
        EXPECT_EQ(viewer->StatusText(0), QStringLiteral("X=250"));
        EXPECT_EQ(viewer->StatusText(3), QStringLiteral("49.75000°"));
        EXPECT_EQ(viewer->StatusText(2), QStringLiteral("10.25000°"));

        // The checkbox switches between calibration marks and no marks.
        auto* show = viewer->findChild<QCheckBox*>("cbShowCalib");
        show->click();
        EXPECT_EQ(map.ShowGraticule(), tShowGraticule::sgPoints);
        show->click();
        EXPECT_EQ(map.ShowGraticule(), tShowGraticule::sgNone);

        ui.Push(true);
        Button(*viewer, "bClose")->click();
    });
    // The set is updated in place: each accepted point comes back as kCalibGiven.
    ShowMapViewer(nullptr, PlainMap(1000, 800), calibration);
    EXPECT_TRUE(answered);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(calibPoints[k].status, kCalibGiven) << k;
    EXPECT_EQ(calibPoints[5].status, kCalibSet) << "refused by the view, skipped";
    EXPECT_EQ(calibPoints[9].status, kCalibGiven);
}

TEST_F(MapViewerTest, ClosingAsksAndNoKeepsTheViewerOpen)
{
    auto viewer = Open(PlainMap(400, 300));
    const QString question = QStringLiteral("confirm: ") + English("close view of_result_map");
    // Answering no keeps the window open; each attempt to close asks once.
    ui.Push(false);
    Button(*viewer, "bClose")->click();
    EXPECT_TRUE(viewer->isVisible());
    ASSERT_EQ(ui.asked(), QStringList({question}));
    ui.Push(false);
    // Escape goes through the same confirmation.
    QTest::keyClick(viewer.get(), Qt::Key_Escape);
    EXPECT_TRUE(viewer->isVisible()) << "Esc asks as well";
    EXPECT_EQ(ui.asked().size(), 2);
    // Answering yes lets the close box close the window.
    ui.Push(true);
    viewer->close(); // the close box
    EXPECT_FALSE(viewer->isVisible());
}

TEST_F(MapViewerTest, AnOversizedMapIsRefusedBeforeTheViewerShows)
{
    // 1,000,040,000 pixels; the zero pages of a fresh mapping cost no memory.
    Bitmap huge(40000, 25001, tPixelFormat::pf8bit);
    // Although the bitmap is moved in, the caller keeps it intact after the refusal.
    tCalibPointSet none;
    try {
        ShowMapViewer(nullptr, std::move(huge), none);
        ADD_FAILURE() << "no error";
    } catch (const KorvathError& error) {
        EXPECT_NE(std::string(error.what()).find("\"gmMap\""), std::string::npos) << error.what();
    }
    EXPECT_EQ(huge.width(), 40000) << "the caller keeps a map the viewer refused";
    // No modal window remains after the refusal.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MapViewerTest, OpensMaximisedOrCentredBySetting)
{
    // The window state comes from Settings.stitch.MaximizeMapViewer when the viewer is built. The
    // minimum size holds either way, and the default size only when the window is not maximised.
    for (bool maximise : {true, false}) {
        Settings.stitch.MaximizeMapViewer = maximise;
        TfMapViewer viewer;
        EXPECT_EQ(viewer.windowState().testFlag(Qt::WindowMaximized), maximise);
        EXPECT_EQ(viewer.minimumSize(), QSize(710, 522));
        if (!maximise) {
            EXPECT_EQ(viewer.size(), QSize(924, 720));
        }
    }
}

TEST_F(MapViewerTest, SaveOffersTheShownMapAndFitsItAgainAfterwards)
{
    auto viewer = Open(PlainMap(4000, 3000));
    Choose(*viewer, "rgZoom", QStringLiteral("100"));
    bool answered = false;
    AnswerNextModalOf<TfVarnSave>([&](TfVarnSave* dialog) {
        answered = true;
        // The dialog offers the default file name.
        EXPECT_EQ(dialog->findChild<LabeledEdit*>("leFile")->text(), QStringLiteral("stitched_map"));
        dialog->findChild<QPushButton*>("bbBreak")->click();
    });
    Button(*viewer, "bSave")->click();
    EXPECT_TRUE(answered);
    // Once the save dialog closes, even when cancelled, the viewer fits the whole map again and
    // the fit item is chosen.
    EXPECT_EQ(viewer->StatusText(4), QStringLiteral("20%")) << "the whole map again";
    EXPECT_EQ(ChosenZoom(*viewer), 0);
}

TEST_F(MapViewerTest, CalibrateShowsTheGridCornersPlacedInTheCalibrationWindow)
{
    // A placemark-grid result whose pattern carries its corners: "Calibrate" shows. The user places
    // the four corners of the 1000 x 800 map; the derived points follow, and the viewer reads
    // coordinates and saves the calibration.
    activeTask = kTaskPlacemarkGridStitch;
    // Grid corners together with kTaskPlacemarkGridStitch make Calibrate appear, in place of
    // Corner coordinates.
    const auto viewer = Open(PlainMap(1000, 800), 800, 600, kGridCorners);
    ASSERT_TRUE(Shown(*viewer, "bCalibrate"));
    EXPECT_FALSE(Shown(*viewer, "bCornerCoordinates")) << "in Calibrate's place only";
    EXPECT_FALSE(Shown(*viewer, "pShowCalib"));

    const struct {
        int corner;
        QPoint pixel;
    } places[] = {{1, {0, 0}}, {2, {1000, 0}}, {3, {0, 800}}, {4, {1000, 800}}};
    int viewPoints = -1, activeAfterSecondClick = -1;
    AnswerNextModalOf<TfGeoMap>([&](TfGeoMap* window) {
        TGeoMap& map = *window->gmMap();
        // Waits for the calibration window's layout, so that MapToScreen maps into a laid-out
        // view.
        ASSERT_TRUE(WaitUntil([&] { return map.width() > 200; }));
        window->CornerClick(1);
        window->CornerClick(1); // pressed again: placing ends, nothing changes
        // activeCorner 0 means no corner is being placed.
        activeAfterSecondClick = window->activeCorner();
        for (const auto& place : places) {
            window->CornerClick(place.corner);
            // A press and release on the image pixel place the active corner there.
            Press(map, map.MapToScreen(place.pixel));
            Release(map, map.MapToScreen(place.pixel));
        }
        // Four corners plus the five points derived from them.
        viewPoints = map.CalibPointCount();
        window->close();
    });
    Button(*viewer, "bCalibrate")->click();
    EXPECT_EQ(activeAfterSecondClick, 0);
    EXPECT_EQ(viewPoints, 9);
    const tCalibPointSet& calibration = viewer->calibration();
    // In the viewer's own record, the centre (500, 400) keeps its coordinates but is not set,
    // while the viewer's view holds only the four corners.
    EXPECT_EQ(calibration.points[9], (tCalibPoint{49.5, 10.5, 500, 400, kCalibNotSet}));
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(QPoint(calibration.points[k].pixelX, calibration.points[k].pixelY), places[k - 1].pixel) << k;
    // Four placed corners make the calibration available, and the save lines then name both map
    // and calibration.
    ASSERT_TRUE(calibration.available);
    EXPECT_EQ(SaveLines(*viewer), QStringList({QStringLiteral("M a p"), QStringLiteral("and"), QStringLiteral("Calibration")}));
    EXPECT_TRUE(Shown(*viewer, "pShowCalib"));
    TGeoMap& map = *viewer->gmMap();
    EXPECT_EQ(map.CalibPointCount(), 4);
    // The degrees come from kGridCorners: a quarter of the way in gives 49.75 and 10.25.
    EXPECT_NEAR(map.LatitudeAt(250, 200), 49.75, 1e-9);
    EXPECT_NEAR(map.LongitudeAt(250, 200), 10.25, 1e-9);
}

TEST_F(MapViewerTest, ThreeCornersDoNotCalibrate)
{
    activeTask = kTaskPlacemarkGridStitch;
    const auto viewer = Open(PlainMap(1000, 800), 800, 600, kGridCorners);
    AnswerNextModalOf<TfGeoMap>([&](TfGeoMap* window) {
        TGeoMap& map = *window->gmMap();
        ASSERT_TRUE(WaitUntil([&] { return map.width() > 200; }));
        for (int k = 1; k <= 3; ++k) {
            window->CornerClick(k);
            // Only corners 1 to 3 are placed: (0, 0), (1000, 0) and (0, 800).
            const QPoint at = map.MapToScreen({k == 2 ? 1000 : 0, k == 3 ? 800 : 0});
            Press(map, at);
            Release(map, at);
        }
        window->close();
    });
    Button(*viewer, "bCalibrate")->click();
    // Three corners are not enough: there is no calibration, and only the map line is set.
    EXPECT_FALSE(viewer->calibration().available);
    EXPECT_EQ(SaveLines(*viewer), QStringList({QString(), QStringLiteral("M a p"), QString()}));
}

TEST_F(MapViewerTest, AnAdjustedMapReplacesTheShownOne)
{
    const auto viewer = Open(PlainMap(1000, 800));
    AnswerNextModalOf<TfAdjust>([](TfAdjust* adjust) {
        // A typed angle of 90 with the right rotation button; accepting hands the rotated map
        // back, which swaps its width and height.
        adjust->SetTypedAngle(90, 0);
        adjust->findChild<QPushButton*>("sbRight")->click();
        adjust->findChild<QPushButton*>("bbAccept")->click();
    });
    Button(*viewer, "bAdjustMap")->click();
    EXPECT_EQ(viewer->gmMap()->MapWidth(), 800);
    EXPECT_EQ(viewer->gmMap()->MapHeight(), 1000);
}

TEST_F(MapViewerTest, AMatrixResultCalibratedByTypedCornersReadsBackInGdal)
{
    // A map-matrix result has no grid corners, so "Calibrate" stays hidden; "Corner coordinates..."
    // takes the corners typed by the user, has them placed in the calibration window, and the map is
    // saved with a world file and an Ozi Explorer map that GDAL reads back at those corners.
    const TempFolder folder;
    Settings.files.stitchedMapsDirectory = folder.path().string();
    const auto shown = Open(PlainMap(1000, 800));
    TfMapViewer& viewer = *shown;
    // A matrix result has no grid corners, so Calibrate stays hidden.
    ASSERT_TRUE(viewer.findChild<QPushButton*>("bCalibrate")->isHidden()) << "no grid corners for a matrix";
    ASSERT_FALSE(viewer.findChild<QPushButton*>("bCornerCoordinates")->isHidden());

    // Degrees and minutes, a hemisphere letter, a comma: and one bad field, which is named.
    const char* typed[4][2] = {{"50", "10"}, {"50 00.0 N", "11° 0' E"}, {"49,0", "10 61"}, {"49", "11"}};
    QStringList asked;
    bool stayedOpen = false;
    QString focusedField;
    AnswerNextModalOf<TfCornerCoordinates>([&](TfCornerCoordinates* dialog) {
        for (int k = 0; k < 4; ++k)
            for (int field = 0; field < 2; ++field)
                dialog->field(k, field)->setText(QString::fromUtf8(typed[k][field]));
        QPushButton* accept = dialog->findChild<QPushButton*>("bAccept");
        // The first accept fails on corner 3's longitude: the dialog stays open, names the field
        // in a message and focuses it. After the fix, a second accept closes the dialog.
        accept->click();
        stayedOpen = dialog->isVisible();
        asked = ui.asked();
        focusedField = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        // Replaces the bad value so that the second accept succeeds.
        dialog->field(2, 1)->setText(QStringLiteral("10 0"));
        accept->click();
    });
    AnswerNextModalOf<TfGeoMap>([&](TfGeoMap* window) {
        TGeoMap& map = *window->gmMap();
        ASSERT_TRUE(WaitUntil([&] { return map.width() > 200; }));
        const QPoint corners[] = {{0, 0}, {1000, 0}, {0, 800}, {1000, 800}};
        for (int k = 1; k <= 4; ++k) {
            window->CornerClick(k);
            Press(map, map.MapToScreen(corners[k - 1]));
            Release(map, map.MapToScreen(corners[k - 1]));
        }
        window->close();
    });
    // Inside this click, the corner dialog and then the calibration window open in turn, answered
    // by the handlers above in that order.
    viewer.findChild<QPushButton*>("bCornerCoordinates")->click();

    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("message: Invalid Longitude of corner 3 bottom left: 10 61"));
    EXPECT_EQ(focusedField, QStringLiteral("eLon3"));
    ASSERT_TRUE(viewer.calibration().available);
    EXPECT_NEAR(viewer.gmMap()->LatitudeAt(250, 200), 49.75, 1e-9);
    EXPECT_NEAR(viewer.gmMap()->LongitudeAt(250, 200), 10.25, 1e-9);

    // Saved as JPEG with an Ozi Explorer map and a world file.
    AnswerNextModalOf<TfVarnSave>([](TfVarnSave* dialog) {
        // Item 1 is JPEG; cbCal1 and cbCal6 add the Ozi map and the world file, which appear as
        // typed.map and typed.jgw.
        dialog->findChild<RadioGroup*>("rgFileFormat")->SetItemIndex(1);
        dialog->findChild<LabeledEdit*>("leFile")->setText(QStringLiteral("typed"));
        dialog->findChild<QCheckBox*>("cbCal1")->setChecked(true);
        dialog->findChild<QCheckBox*>("cbCal6")->setChecked(true);
        dialog->findChild<QPushButton*>("sbSave")->click();
    });
    // Saving ends with a timed message, accepted here so that the click returns.
    AnswerNextModalOf<TfTimerMsg>([](TfTimerMsg* message) { message->accept(); });
    viewer.findChild<QPushButton*>("bSave")->click();
    ASSERT_TRUE(std::filesystem::exists(folder.File("typed.jpg")));
    ASSERT_TRUE(std::filesystem::exists(folder.File("typed.map")));
    ASSERT_TRUE(std::filesystem::exists(folder.File("typed.jgw")));

    // Without gdalinfo the files are still checked to exist, but GDAL does not read them back.
    if (!HaveGdalInfo())
        GTEST_SKIP() << "gdalinfo (Debian package gdal-bin) is not installed; the read-back by GDAL is not checked";
    // The world file beside the JPEG: upper left, lower left, lower right, upper right, centre.
    ExpectNumbers(JsonNumbers(GdalInfo(folder.File("typed.jpg")), "cornerCoordinates"),
                  {10, 50, 10, 49, 11, 49, 11, 50, 10.5, 49.5}, 1e-9, "world file");
    // GDAL's MAP driver reads the Ozi file and has to report the same corners as the world file.
    const std::string ozi = GdalInfo(folder.File("typed.map"));
    EXPECT_NE(ozi.find("\"driverShortName\":\"MAP\""), std::string::npos) << ozi;
    ExpectNumbers(JsonNumbers(ozi, "cornerCoordinates"), {10, 50, 10, 49, 11, 49, 11, 50, 10.5, 49.5}, 1e-9, "Ozi map");
}
