/*
 * Exercises the TGeoMap widget directly, with no viewer around it. Mouse events are delivered
 * synchronously through sendEvent, and painted results are read back by grabbing the widget into
 * an image and comparing pixel colours. The tests cover how a new map image affects offsets,
 * magnification and calibration points; what is painted for an empty control, a map and
 * calibration marks; how panning, zoom windows, drag zoom and rubber-band lines follow the mouse;
 * and how calibration points turn image pixels into degrees.
 */
#include "viewer/forms/TGeoMap.h"

#include "platform/KorvathError.h"
#include "viewer/CalibrationPoints.h"
#include "viewer/DegreesText.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// sendEvent delivers the event at once, so the widget's reaction is visible when this returns. The
// global position is derived from the local one, so the two agree.
void Mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, buttons, modifiers);
    QApplication::sendEvent(&widget, &event);
}
void Press(QWidget& w, QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Mouse(w, QEvent::MouseButtonPress, at, button, button, modifiers);
}
// A move event names no single button, only the buttons held, so a drag is a move with the left
// button held and a hover is a move with none held.
void Drag(QWidget& w, QPoint at) { Mouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
void Hover(QWidget& w, QPoint at) { Mouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
void Release(QWidget& w, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // On release, the button named is the one released, and no button stays held.
    Mouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

QPoint Offsets(const TGeoMap& map) { return {map.OffsetX(), map.OffsetY()}; }

// A map in four quadrants: red, green / blue, yellow.
Bitmap QuadrantMap(int w, int h)
{
    Bitmap map(w, h, tPixelFormat::pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            map.setPixelColour(x, y, y < h / 2 ? (x < w / 2 ? MakeColour(255, 0, 0) : MakeColour(0, 255, 0))
                                               : (x < w / 2 ? MakeColour(0, 0, 255) : MakeColour(255, 255, 0)));
    return map;
}

Bitmap PlainMap(int w, int h, Colour colour)
{
    Bitmap map(w, h, tPixelFormat::pf24bit);
    map.fill(colour);
    return map;
}

// Grabs a fresh rendering on each call, so the colour reflects the widget's state at that moment.
QColor Shown(TGeoMap& map, int x, int y) { return map.grab().toImage().pixelColor(x, y); }

// kSilver is the background outside the map, and kGrey is the colour shown for PlainMap(...,
// 0x808080). A pixel of such a map that is not kGrey therefore has something drawn over it.
const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0), kSilver(192, 192, 192),
    kGrey(128, 128, 128);

} // namespace

TEST(TGeoMap, SetMapImageResetsTheOffsetsAndRefusesOversizedMaps)
{
    TGeoMap map;
    map.setObjectName(QStringLiteral("gmMap"));
    map.resize(200, 100);
    map.SetMapImage(PlainMap(300, 200, 0));
    map.SetMagnification(0.75);
    map.AddCalibPoint(0, 0, 50, 10);
    // At 75 % in a 200 x 100 control, centring near the far corner moves both offsets away from 0,
    // so the reset below can be seen.
    map.CenterOn(290, 190);
    ASSERT_NE(Offsets(map), QPoint(0, 0));
    // A new image resets the offsets but keeps the magnification and the calibration points.
    map.SetMapImage(PlainMap(320, 240, 0));
    EXPECT_EQ(Offsets(map), QPoint(0, 0));
    EXPECT_EQ(map.Magnification(), 0.75);
    EXPECT_EQ(map.CalibPointCount(), 1);

    map.CenterOn(300, 200);
    const QPoint before = Offsets(map);
    // 1,000,040,000 pixels; the zero pages of a fresh mapping cost no memory.
    Bitmap huge(40000, 25001, tPixelFormat::pf8bit);
    // Both overloads are tried; the moving one has to leave the bitmap with the caller when it
    // refuses it.
    for (bool moved : {false, true}) {
        try {
            moved ? map.SetMapImage(std::move(huge)) : map.SetMapImage(huge);
            ADD_FAILURE() << "accepted " << huge.width() << " x " << huge.height();
        } catch (const KorvathError& error) {
            // 40000 x 25001 is 1,000,040,000 pixels, just over the limit named in the message,
            // which also names the component by its object name.
            EXPECT_STREQ(error.what(), "Component \"gmMap\": Cannot use map image, maximum of 1000000000 pixels "
                                       "exceeded (size of map is 40000 x 25001)");
        }
        // A refused image leaves the previous map and its offsets in place.
        EXPECT_EQ(map.MapWidth(), 320);
        EXPECT_EQ(map.MapHeight(), 240);
        EXPECT_EQ(Offsets(map), before);
        EXPECT_EQ(huge.width(), 40000); // a refused bitmap is not taken over
    }
}

TEST(TGeoMap, PaintsBackgroundMapMarksAndFrame)
{
    TGeoMap empty;
    empty.resize(200, 100);
    const QImage blank = empty.grab().toImage();
    // Without a map, the control shows the silver background inside a black frame at its edge.
    EXPECT_EQ(blank.pixelColor(150, 80), kSilver);
    EXPECT_EQ(blank.pixelColor(0, 50), QColor(Qt::black));
    int text = 0;
    // Counts dark pixels in the upper left; more than 20 of them means some text was drawn there.
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 120; ++x)
            text += blank.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(text, 20) << "the empty message";

    // A 40 x 30 map at 200 % in a 120 x 80 control: 80 x 60 control pixels of map, then background.
    TGeoMap map;
    map.resize(120, 80);
    map.SetMapImage(QuadrantMap(40, 30));
    map.SetMagnification(2);
    map.AddCalibPoint(30, 20, 48.0, 11.0); // shown at control pixel (60, 40), in the yellow quadrant
    const QImage plain = map.grab().toImage();
    // At 200 %, control pixel (x, y) shows map pixel (x / 2, y / 2). For example, (70, 10) shows
    // map pixel (35, 5) in the green upper right. (100, 40) and (40, 70) lie beyond the 80 x 60
    // pixels of map and show background. The frame covers the outermost pixels even where the map
    // lies under them.
    const struct {
        int x, y;
        QColor colour;
    } expected[] = {{10, 10, kRed},    {70, 10, kGreen},  {10, 50, kBlue},   {70, 50, kYellow}, {100, 40, kSilver},
                    {40, 70, kSilver}, {0, 0, Qt::black}, {119, 40, Qt::black}, {60, 79, Qt::black}, {69, 40, kYellow}};
    for (const auto& e : expected)
        EXPECT_EQ(plain.pixelColor(e.x, e.y), e.colour) << e.x << "," << e.y;

    // sgPoints draws a mark at each calibration point; the offsets below are measured from that
    // point's control pixel (60, 40).
    map.SetShowGraticule(tShowGraticule::sgPoints);
    const QImage marked = map.grab().toImage();
    // Red reaches 10 pixels along each arm, with white at 9 pixels to the right and below. At 12
    // pixels and on the diagonal (3, 3), the yellow map shows through.
    const struct {
        int dx, dy;
        QColor colour;
    } mark[] = {{5, 0, kRed}, {0, -7, kRed}, {8, 0, kRed}, {9, 0, Qt::white}, {0, 9, Qt::white},
                {10, 0, kRed}, {0, -10, kRed}, {12, 0, kYellow}, {3, 3, kYellow}};
    for (const auto& m : mark)
        EXPECT_EQ(marked.pixelColor(60 + m.dx, 40 + m.dy), m.colour) << "mark at +" << m.dx << ",+" << m.dy;
}

TEST(TGeoMap, UpdateLockKeepsThePictureUntilCleared)
{
    TGeoMap map;
    map.resize(120, 80);
    map.SetMapImage(QuadrantMap(40, 30));
    EXPECT_EQ(Shown(map, 50, 10), kSilver); // at 100 % the map ends at column 40
    // While the lock is on, setters change the values but the picture stays as it was. Unlocking
    // repaints with the current values, and column 50 then shows map column 25, in the green
    // quadrant.
    map.SetUpdateLock(true);
    map.SetMagnification(2);
    EXPECT_EQ(map.Magnification(), 2);
    EXPECT_EQ(Shown(map, 50, 10), kSilver);
    map.SetUpdateLock(false);
    EXPECT_EQ(Shown(map, 50, 10), kGreen);
}

TEST(TGeoMap, DraggingPansByTheMouseDistance)
{
    TGeoMap map;
    map.resize(800, 600);
    map.SetMapImage(PlainMap(3000, 2000, 0));
    // QSignalSpy counts each emission of OnZoomPan.
    QSignalSpy zoomPan(&map, &TGeoMap::OnZoomPan);
    QPoint pressedPixel(-1, -1);
    QObject::connect(&map, &TGeoMap::OnMouseDown, [&] { pressedPixel = map.LastDownPixel(); });

    // A 3000 x 2000 map at 100 % in an 800 x 600 control: centring on (1400, 1000) gives offsets
    // (1000, 700), so a press at the control's centre hits that image pixel.
    map.CenterOn(1400, 1000);
    const QPoint start = Offsets(map);
    Press(map, {400, 300});
    EXPECT_EQ(pressedPixel, QPoint(1400, 1000));
    // The map follows the mouse: moving it 100 left and 50 up raises the offsets by (100, 50).
    Drag(map, {300, 250});
    EXPECT_EQ(Offsets(map), start + QPoint(100, 50));
    EXPECT_EQ(zoomPan.count(), 1);
    Drag(map, {-10, 250}); // outside the control: ignored
    EXPECT_EQ(Offsets(map), start + QPoint(100, 50));
    // The pan is measured from the press, not from the last move: (0, 0) is 400 and 300 pixels
    // from the press, whatever the moves in between.
    Drag(map, {0, 0});
    EXPECT_EQ(Offsets(map), start + QPoint(400, 300));
    Release(map, {0, 0});
    // After the release, a plain move no longer pans.
    Hover(map, {400, 300});
    EXPECT_EQ(Offsets(map), start + QPoint(400, 300));

    // At 200 % the map moves half as many image pixels as the mouse.
    map.SetMagnification(2);
    map.CenterOn(1000, 1000);
    // At 200 % the view covers 400 x 300 image pixels, so centring on (1000, 1000) gives offsets
    // (800, 850).
    ASSERT_EQ(Offsets(map), QPoint(800, 850));
    Press(map, {400, 300});
    // A move of (-200, +200) control pixels is (-100, +100) image pixels, giving (900, 750). The
    // next move is (+400, +300) from the press, which is (+200, +150) image pixels and gives (600,
    // 700).
    Drag(map, {200, 500});
    EXPECT_EQ(Offsets(map), QPoint(900, 750));
    Drag(map, {800, 600});
    EXPECT_EQ(Offsets(map), QPoint(600, 700));
    Release(map, {800, 600});

    map.SetMouseAction(tMouseAction::maPanHoriz);
    const QPoint horizontal = Offsets(map);
    Press(map, {400, 300});
    // maPanHoriz keeps only the horizontal part: a move of (-100, -100) at 200 % changes the x
    // offset by 50 and the y offset not at all.
    Drag(map, {300, 200});
    EXPECT_EQ(Offsets(map), horizontal + QPoint(50, 0));
    Release(map, {300, 200});

    map.SetMouseAction(tMouseAction::maPan);
    map.CenterOn(0, 0);
    Press(map, {400, 300});
    Drag(map, {600, 500}); // towards the top left corner, which the view already shows
    // The offsets stay at 0 at the top left; a drag that would take them below 0 leaves them
    // there.
    EXPECT_EQ(Offsets(map), QPoint(0, 0));
}

TEST(TGeoMap, ZoomWindowSetsMagnificationAndCentre)
{
    TGeoMap map;
    map.resize(800, 600);
    map.SetMapImage(PlainMap(3000, 2000, 0x808080));
    map.SetMouseAction(tMouseAction::maZoomWind);
    QSignalSpy zoomPan(&map, &TGeoMap::OnZoomPan);

    // A window cancelled with the right button changes nothing and leaves no outline.
    Press(map, {10, 10});
    Drag(map, {100, 100});
    // The outline is drawn over the grey map while the window is dragged.
    EXPECT_NE(Shown(map, 50, 10), kGrey) << "outline while dragging";
    // Releasing with the right button cancels the window: no zoom, and the outline is erased.
    Release(map, {100, 100}, Qt::RightButton);
    EXPECT_EQ(Shown(map, 50, 10), kGrey);
    EXPECT_EQ(map.Magnification(), 1);

    Press(map, {200, 100});
    Drag(map, {300, 150});
    EXPECT_NE(Shown(map, 250, 100), kGrey);
    EXPECT_NE(Shown(map, 300, 125), kGrey);
    Release(map, {300, 150});
    // 100 x 50 control pixels: the width decides, 800 / 100; the window's left edge is the view's.
    EXPECT_EQ(map.Magnification(), 8);
    // The window's vertical centre, 125, stays in the middle of the 75 image pixels the view now
    // shows: 125 - 37.5 = 87.5, which rounds to 88.
    EXPECT_EQ(Offsets(map), QPoint(200, 88));
    EXPECT_EQ(zoomPan.count(), 1);
    // Once the zoom is applied, the outline is gone.
    EXPECT_EQ(Shown(map, 400, 100), kGrey);
}

TEST(TGeoMap, DragZoomEnlargesUpwardsAroundTheCentre)
{
    TGeoMap map;
    map.resize(800, 600);
    map.SetMapImage(PlainMap(3000, 2000, 0));
    map.CenterOn(1500, 1000);
    map.SetMouseAction(tMouseAction::maZoomDrag);
    QSignalSpy zoomPan(&map, &TGeoMap::OnZoomPan);
    Press(map, {400, 400});
    // Thirty moves of 10 pixels upwards, 300 pixels in all; each one zooms and emits OnZoomPan.
    for (int y = 390; y >= 100; y -= 10)
        Drag(map, {400, y});
    Release(map, {400, 100});
    EXPECT_NEAR(map.Magnification(), std::exp(0.5), 1e-9);
    EXPECT_EQ(zoomPan.count(), 30);
    const double m = map.Magnification();
    // The image pixel at the control's centre (400, 300) stays the one centred before, to within a
    // pixel of rounding.
    EXPECT_NEAR(std::round(400 / m) + map.OffsetX(), 1500, 1);
    EXPECT_NEAR(std::round(300 / m) + map.OffsetY(), 1000, 1);
}

TEST(TGeoMap, RubberBandLineFollowsTheMouseAndToggles)
{
    TGeoMap map;
    map.resize(400, 300);
    map.SetMapImage(PlainMap(400, 300, 0x808080));
    // Starting a line switches the mouse action to maRubberBand; from then on the line runs from
    // (100, 100) to the mouse.
    map.StartRubberBandLine({100, 100});
    EXPECT_EQ(map.MouseAction(), tMouseAction::maRubberBand);
    Hover(map, {300, 100});
    EXPECT_NE(Shown(map, 200, 100), kGrey);
    Press(map, {300, 100}); // ends the line
    EXPECT_EQ(Shown(map, 200, 100), kGrey);

    Press(map, {50, 50}); // a new line from here
    Hover(map, {150, 50});
    EXPECT_NE(Shown(map, 100, 50), kGrey);
    Press(map, {50, 250}, Qt::LeftButton, Qt::ControlModifier); // moves the start
    EXPECT_EQ(Shown(map, 100, 50), kGrey);
    EXPECT_NE(Shown(map, 100, 150), kGrey);
    // Switching to another mouse action erases the line.
    map.SetMouseAction(tMouseAction::maPan);
    EXPECT_EQ(Shown(map, 100, 150), kGrey);
}

TEST(TGeoMap, CalibrationPointsConvertPixelsToDegrees)
{
    TGeoMap map;
    map.setObjectName(QStringLiteral("gmMap"));
    map.resize(400, 300);
    map.SetMapImage(PlainMap(1000, 800, 0));
    // With no calibration points, LatitudeAt returns 0.
    EXPECT_EQ(map.LatitudeAt(10, 10), 0);

    // The corners handed over as the calibration records, then the five points derived from them.
    tCalibPointSet set;
    auto& calibPoints = set.points;
    calibPoints[1] = {50, 10, 0, 0, kCalibSet};
    calibPoints[2] = {50, 11, 1000, 0, kCalibSet};
    calibPoints[3] = {49, 10, 0, 800, kCalibSet};
    calibPoints[4] = {49, 11, 1000, 800, kCalibSet};
    set.available = true;
    // HandOverCalibPoints adds each point of status kCalibSet through the callback and marks each
    // accepted one kCalibGiven.
    HandOverCalibPoints(set, [&](const tCalibPoint& p) { return map.AddCalibPoint(p.pixelX, p.pixelY, p.latitude, p.longitude); });
    EXPECT_EQ(map.CalibPointCount(), 4);
    EXPECT_EQ(calibPoints[4].status, kCalibGiven);
    // Each row is {target, first, second}. Point 5 is the middle of the top edge, 6 the middle of
    // the bottom edge, 7 of the left edge and 8 of the right edge. Point 9 is the middle of the
    // diagonal from 1 to 4, which is the centre (500, 400).
    const int derived[][3] = {{5, 1, 2}, {6, 3, 4}, {7, 1, 3}, {8, 2, 4}, {9, 1, 4}};
    for (const auto& d : derived) {
        SetToMidpoint(calibPoints[d[0]], calibPoints[d[1]], calibPoints[d[2]]);
        const tCalibPoint& p = calibPoints[d[0]];
        EXPECT_TRUE(map.AddCalibPoint(p.pixelX, p.pixelY, p.latitude, p.longitude));
    }
    EXPECT_EQ(calibPoints[9].pixelX, 500);
    // (250, 200) is a quarter of the way across and a quarter of the way down, so it lies a
    // quarter degree from 50 and from 10.
    EXPECT_EQ(FormatDegrees(map.LatitudeAt(250, 200), 5), "49.75000°");
    EXPECT_EQ(FormatDegrees(map.LongitudeAt(250, 200), 5), "10.25000°");

    // A NaN coordinate is refused, and the count stays at 9.
    EXPECT_FALSE(map.AddCalibPoint(1, 1, std::nan(""), 10));
    EXPECT_EQ(map.CalibPointCount(), 9);

    // A corner moved: the first point at the old pixel takes the new place and coordinates.
    TGeoMap corners;
    corners.AddCalibPoint(0, 0, 50, 10);
    corners.AddCalibPoint(1000, 0, 50, 11);
    corners.AddCalibPoint(0, 800, 49, 10);
    corners.AddCalibPoint(1000, 800, 49, 11);
    // Returns true because a point sits at the old pixel (1000, 800). The second call finds no
    // point there any more and returns false.
    EXPECT_TRUE(corners.ReplaceCalibPoint(1000, 800, 48.5, 11.5, 990, 790));
    EXPECT_NEAR(corners.LatitudeAt(990, 790), 48.5, 1e-9);
    EXPECT_NEAR(corners.LongitudeAt(990, 790), 11.5, 1e-9);
    EXPECT_NEAR(corners.LatitudeAt(0, 800), 49, 1e-9);
    EXPECT_FALSE(corners.ReplaceCalibPoint(1000, 800, 48.5, 11.5, 990, 790));
    EXPECT_EQ(corners.CalibPointCount(), 4);

    // Fills the map up to kMaxCalibPoints; once it is full, AddCalibPoint returns false, and the
    // count shows that the limit is 200.
    for (int i = map.CalibPointCount(); i < TGeoMap::kMaxCalibPoints; ++i)
        ASSERT_TRUE(map.AddCalibPoint(i, i, 49, 10.5));
    EXPECT_FALSE(map.AddCalibPoint(0, 0, 49, 10.5));
    EXPECT_EQ(map.CalibPointCount(), 200);

    map.ClearCalibPoints();
    EXPECT_EQ(map.CalibPointCount(), 0);
    EXPECT_EQ(map.LongitudeAt(500, 400), 0);

    // Under cmParabolicIp, this overload throws a KorvathError that names the component instead of
    // returning false, and the point is not kept.
    map.SetCalibModel(tCalibModel::cmParabolicIp);
    try {
        map.AddCalibPoint(0, 0, 50, 10);
        ADD_FAILURE() << "a point was accepted under cmParabolicIp";
    } catch (const KorvathError& error) {
        EXPECT_STREQ(error.what(),
                     "Component \"gmMap\": current calibration model does not support this version of AddCalibPoint");
    }
    EXPECT_EQ(map.CalibPointCount(), 0);
}
