/*
 * Tests the search-band editor in two layers: first the window-free rules (step codes for buttons
 * and keys, band clamping, target-area placement, the side-by-side composite picture and
 * BandEditModel's mouse and step handling), then the TfBandArea window and the modal
 * EditSearchBand and EditBandArea entry points driven through real widgets. The window tests look
 * up controls by object name and answer each modal dialog with a callback queued by
 * AnswerNextModal before the blocking call. The fixture resets Settings around every test so no
 * state leaks between them.
 */
#include "settings/forms/ApplicationSettings.h"
#include "i18n/Translator.h"
#include "matrix/BandEdit.h"
#include "matrix/forms/TfBandArea.h"

#include "ModalDriver.h"

#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print points and rectangles in failure messages, for example the hit position
// streamed after a failed HitAt check.
static std::ostream& operator<<(std::ostream& out, tPoint p)
{
    return out << "(" << p.x << "," << p.y << ")";
}
static std::ostream& operator<<(std::ostream& out, const tRect& r)
{
    return out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

// --- the editor's rules, without its window -------------------------------------------------------

TEST(BandEdit, StepCodesOfButtonsAndKeys)
{
    // Each row pairs a key with its band code and decoded step: a horizontal unit counts 100 and a
    // vertical unit 1, so Home (ten left) is -1000 and PageDown (ten down) is 10.
    const struct {
        tMoveKey key;
        int bandCode;
        tMoveStep step;
    } cases[] = {
        {tMoveKey::Left, -100, {false, -1, 0}},   {tMoveKey::Right, 100, {false, 1, 0}},
        {tMoveKey::Up, -1, {false, 0, -1}},       {tMoveKey::Down, 1, {false, 0, 1}},
        {tMoveKey::Home, -1000, {false, -10, 0}}, {tMoveKey::End, 1000, {false, 10, 0}},
        {tMoveKey::PageUp, -10, {false, 0, -10}}, {tMoveKey::PageDown, 10, {false, 0, 10}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MoveStepCode(c.key, false), c.bandCode);
        // Target-area codes are the band codes shifted by 100000, so Home with a modifier gives
        // 99000.
        EXPECT_EQ(MoveStepCode(c.key, true), c.bandCode + 100000);
        EXPECT_EQ(DecodeMoveStep(c.bandCode), c.step) << c.bandCode;
        tMoveStep area = c.step;
        area.targetArea = true;
        EXPECT_EQ(DecodeMoveStep(c.bandCode + 100000), area) << c.bandCode + 100000;
    }
    // 99000 is the lowest target-area code (ten to the left); everything below moves the band.
    EXPECT_EQ(DecodeMoveStep(99000), (tMoveStep{true, -10, 0}));
    // Just below that boundary the code is read as a band move split into hundreds and units:
    // 98999 = 989 * 100 + 99.
    EXPECT_EQ(DecodeMoveStep(98999), (tMoveStep{false, 989, 99}));
}

TEST(BandEdit, BandIsHeldOverTheSourceHalf)
{
    // The half's right and bottom are exclusive while the band's are inclusive, so a band flush
    // right ends at 302 and one flush at the bottom ends at 149.
    const tRect half{103, 0, 303, 150}; // a 200 x 150 source half right of a 100-pixel target half
    const struct {
        const char* name;
        tRect band;
        bool moving;
        tRect clamped;
    } cases[] = {
        {"inside", {150, 20, 199, 69}, true, {150, 20, 199, 69}},
        {"moved past the right edge: flush, same size", {280, 20, 329, 69}, true, {253, 20, 302, 69}},
        {"moved past the left edge", {90, 20, 139, 69}, true, {103, 20, 152, 69}},
        {"moved past the bottom", {150, 140, 199, 189}, true, {150, 100, 199, 149}},
        {"moved past the top", {150, -5, 199, 44}, true, {150, 0, 199, 49}},
        {"resized past the right edge: cut", {280, 20, 329, 69}, false, {280, 20, 302, 69}},
        {"resized past the left edge: cut", {90, 20, 139, 69}, false, {103, 20, 139, 69}},
        {"wider than the half keeps its right overhang", {50, 20, 349, 69}, true, {103, 20, 402, 69}},
    };
    // Works on a copy because ClampBand changes the rectangle in place; moving keeps the size,
    // resizing cuts the overhanging side.
    for (const auto& c : cases) {
        tRect band = c.band;
        ClampBand(band, half, c.moving);
        EXPECT_EQ(band, c.clamped) << c.name;
    }
}

TEST(BandEdit, EditorTargetAreaKeepsItsCentreInsideTheTargetHalf)
{
    // With k 2 the area reaches 2a and 2b from the centre: 100 ± 48 by 100 ± 28 gives the first
    // row, and near an edge the centre is held at 2a or 2b from it, such as (48, 28) or (400 - 48,
    // 600 - 28).
    const tRect band{0, 0, 49, 29}; // a = 24, b = 14
    const struct {
        const char* name;
        tPoint centre;
        int k;
        tPoint held;
        tRect area;
    } cases[] = {
        {"k 2: one band each way", {100, 100}, 2, {100, 100}, {52, 72, 148, 128}},
        {"k 1", {100, 100}, 1, {100, 100}, {64, 79, 136, 121}},
        {"too far left and up", {10, 5}, 2, {48, 28}, {0, 0, 96, 56}},
        {"too far right and down", {395, 590}, 2, {352, 572}, {304, 544, 400, 600}},
    };
    for (const auto& c : cases) {
        const tEditorTargetArea area = EditorTargetArea(band, c.centre, c.k, {400, 600});
        EXPECT_EQ(area.centre, c.held) << c.name;
        EXPECT_EQ(area.area, c.area) << c.name;
        // The start window is always the held centre plus or minus a and b, whether or not the
        // centre was moved.
        EXPECT_EQ(area.startWindow, (tRect{c.held.x - 24, c.held.y - 14, c.held.x + 24, c.held.y + 14})) << c.name;
    }
}

TEST(BandEdit, CompositeLaysTheHalvesSideBySide)
{
    // A 4 x 3 red target and a 2 x 5 blue source make a composite whose unequal heights leave
    // uncovered pixels to be filled.
    Bitmap target(4, 3, tPixelFormat::pf24bit), source(2, 5, tPixelFormat::pf24bit);
    target.fill(MakeColour(255, 0, 0));
    source.fill(MakeColour(0, 0, 255));
    const Colour sky = MakeColour(0xA6, 0xCA, 0xF0);

    // Horizontally the source starts after the target width plus a 3-pixel gap (4 + 3 = 7), and
    // the picture is 4 + 3 + 2 wide and as tall as the taller half.
    const tBandComposite beside = BandCompositeLayout(kHorizontalJoin, {4, 3}, {2, 5});
    EXPECT_EQ(beside.sourceOffset, (tPoint{7, 0}));
    EXPECT_EQ(beside.sourceHalf, (tRect{7, 0, 9, 5}));
    const Bitmap picture = BuildBandComposite(beside, target, source, sky);
    ASSERT_EQ(picture.width(), 9);
    ASSERT_EQ(picture.height(), 5);
    EXPECT_EQ(picture.pixelColour(3, 2), MakeColour(255, 0, 0));
    EXPECT_EQ(picture.pixelColour(5, 0), sky) << "the gap";
    EXPECT_EQ(picture.pixelColour(0, 4), sky) << "below the shorter target half";
    EXPECT_EQ(picture.pixelColour(7, 4), MakeColour(0, 0, 255));

    // Vertically the same gap goes below the target: offset 3 + 3 = 6, height 3 + 3 + 5 = 11,
    // width the wider half's 4.
    const tBandComposite below = BandCompositeLayout(kVerticalJoin, {4, 3}, {2, 5});
    EXPECT_EQ(below.sourceOffset, (tPoint{0, 6}));
    EXPECT_EQ(below.size, (tMapExtent{4, 11}));
}

namespace {

// A horizontal join: target half 300 x 150 at (0,0), source half 200 x 150 at (303, 0).
BandEditModel HorizontalModel(tPoint centre = {50, 75})
{
    // The band is given in source coordinates, so on the picture it appears 303 pixels further
    // right (target width 300 plus the gap); k is 2.
    return BandEditModel(kHorizontalJoin, {300, 150}, {200, 150}, {{20, 40, 69, 89}, centre}, 2);
}

} // namespace

// The band starts at source (20, 40), shown at 323 across, 50 x 50 pixels.
TEST(BandEdit, MouseMovesAndResizesTheBand)
{
    BandEditModel model = HorizontalModel();
    ASSERT_EQ(model.band(), (tRect{323, 40, 372, 89}));

    // What a press would do: edges (only next to the band), inside, target area, elsewhere.
    const struct {
        tPoint at;
        tBandDrag drag;
        tPoint edge;
    } hits[] = {
        {{324, 60}, tBandDrag::ResizeBand, {-1, 0}}, {{371, 88}, tBandDrag::ResizeBand, {1, 1}},
        {{350, 60}, tBandDrag::MoveBand, {0, 0}},    {{323, 10}, tBandDrag::None, {0, 0}},
        {{50, 75}, tBandDrag::MoveTargetArea, {0, 0}}, {{450, 140}, tBandDrag::None, {0, 0}},
    };
    // The edge output is preset to a non-zero value to prove HitAt writes {0, 0} for every hit
    // that is not a resize.
    for (const auto& h : hits) {
        tPoint edge{7, 7};
        EXPECT_EQ(model.HitAt(h.at, edge), h.drag) << h.at;
        EXPECT_EQ(edge, h.edge) << h.at;
    }

    // Dragging the band far past the right edge leaves it flush there, its size unchanged.
    ASSERT_TRUE(model.BeginDrag({350, 60}));
    model.DragTo({650, 70});
    // The unclamped move of 300 right would end past 503, so the band stops with its right edge on
    // 502 and only the 10 down is kept.
    EXPECT_EQ(model.band(), (tRect{453, 50, 502, 99}));
    model.DragTo({360, 60}); // back: the band follows the pointer again
    // Dragging is measured from the press point and the band at the press, not from the clamped
    // position, so 10 right of the press gives 333.
    EXPECT_EQ(model.band(), (tRect{333, 40, 382, 89}));
    model.EndDrag();
    model.DragTo({0, 0});
    EXPECT_EQ(model.band().left, 333) << "no drag after the release";

    // The left edge cannot make the band narrower than 10 pixels, nor wider than the source half.
    ASSERT_TRUE(model.BeginDrag({333, 60}));
    // Pulling the left edge past the right edge stops at the minimum width, leaving left at 382 -
    // 9.
    model.DragTo({400, 60});
    EXPECT_EQ(model.bandWidth(), kMinBandSize);
    EXPECT_EQ(model.band().right, 382);
    model.DragTo({220, 60});
    EXPECT_EQ(model.band().left, 303) << "cut at the source half";
    model.EndDrag();

    // The size controls refuse sizes outside 10..500; a width beyond the half is cut.
    model.SetBandHeight(4);
    EXPECT_EQ(model.bandHeight(), kMinBandSize);
    // Top 40 plus 120 rows would end at 159, beyond the half's last row 149, so the height is cut
    // to 110.
    model.SetBandHeight(120);
    EXPECT_EQ(model.band(), (tRect{303, 40, 382, 149}));
}

TEST(BandEdit, ButtonsMoveBandOrTargetAreaAndTheResultIsInSourceCoordinates)
{
    // The target centre starts at (150, 75), away from every edge so the first steps are not held.
    BandEditModel model = HorizontalModel({150, 75});
    model.Step(100);     // band right 1
    model.Step(10);      // band down 10
    model.Step(99000);   // target area left 10
    model.Step(100001);  // target area down 1
    // After one right and ten down for the band and ten left and one down for the area: band (21,
    // 50) in source coordinates, centre (140, 76).
    const tBandEditResult result = model.result();
    EXPECT_EQ(result.band, (tRect{21, 50, 70, 99}));
    EXPECT_EQ(result.targetCentre, (tPoint{140, 76}));

    // Moving the target area against the edge stops its centre where the area touches the edge.
    for (int i = 0; i < 30; ++i)
        model.Step(99000);
    // With k 2 and a half-width of 24 the centre stops at 48, which puts the area's left on 0.
    EXPECT_EQ(model.targetArea().left, 0);

    tJoinSetup setup;
    ApplyEditedBand(setup, result);
    // The rectangle type only groups the four stored values here, so the third and fourth entries
    // are width and height, not right and bottom.
    EXPECT_EQ((tRect{setup.bandLeft, setup.bandTop, setup.bandWidth, setup.bandHeight}), (tRect{21, 50, 50, 50}));
    // The stored start is the target centre less 25 in each direction: 140 - 25, 76 - 25.
    EXPECT_EQ(setup.startWindow, (tPoint{115, 51}));
    // BandEditStart turns the stored setup and centre back into the same result, so the editor can
    // be reopened where it was left.
    EXPECT_EQ(BandEditStart(setup, {140, 76}), result);
}

// --- the window ------------------------------------------------------------------------------------

namespace {

class BandAreaWindowTest : public ::testing::Test {
protected:
    // Settings are reset and the dictionary filled before any window is built, so each test starts
    // from the same settings and texts.
    void SetUp() override
    {
        Settings = tSettings{};
        FillDictionary();
        target.fill(MakeColour(200, 180, 120));
        source.fill(MakeColour(90, 140, 60));
        setup.direction = kHorizontalJoin;
        setup.sourceMap = &sourceMap;
        setup.targetHalfRect = {200, 0, 400, 300};
        setup.targetHalf = std::make_unique<Bitmap>(target);
        setup.bandLeft = 25;
        setup.bandTop = 125;
        setup.bandWidth = 50;
        setup.bandHeight = 50;
        setup.startWindow = {125, 125};
    }
    void TearDown() override
    {
        // Closes any modal window a failed callback left open, then resets Settings for the next
        // test.
        CloseModalWindows();
        Settings = tSettings{};
    }

    // Finds a control by object name; the expectation records which name was missing before the
    // caller uses the pointer.
    template <class T>
    static T* Control(QWidget* window, const char* name)
    {
        T* control = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    Bitmap target{200, 300, tPixelFormat::pf8bit};
    Bitmap source{200, 300, tPixelFormat::pf24bit};
    // The source map is as wide as both 200-pixel halves, and targetHalfRect places the target
    // half in its right half.
    Bitmap sourceMap{400, 300, tPixelFormat::pf24bit};
    tJoinSetup setup;
    const tTargetArea area{{100, 100, 200, 200}, 125, 175, 125, 175, 51 * 51};
};

} // namespace

TEST_F(BandAreaWindowTest, ButtonsAndKeysMoveBandAndTargetArea)
{
    // The band {25, 125, 74, 174} is the fixture's 50 x 50 band in source coordinates, with the
    // target centre at (120, 150) and k 2.
    TfBandArea editor(nullptr, kHorizontalJoin, source, target, {{25, 125, 74, 174}, {120, 150}}, 2);
    editor.show();
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Move and resize search band / target area"));

    // Each button moves by the step it carries.
    const struct {
        const char* button;
        tPoint bandShift;
        tPoint centreShift;
    } clicks[] = {
        {"sbBandRight", {1, 0}, {0, 0}},     {"sbBandFarDown", {0, 10}, {0, 0}}, {"sbBandFarLeft", {-10, 0}, {0, 0}},
        {"sbBandUp", {0, -1}, {0, 0}},       {"sbAreaLeft", {0, 0}, {-1, 0}},     {"sbAreaFarUp", {0, 0}, {0, -10}},
        {"sbAreaFarRight", {0, 0}, {10, 0}}, {"sbAreaDown", {0, 0}, {0, 1}},
    };
    // Each click is compared with the result just before it, so the steps need not be undone
    // between rows.
    for (const auto& c : clicks) {
        const tBandEditResult before = editor.result();
        QTest::mouseClick(Control<QToolButton>(&editor, c.button), Qt::LeftButton);
        EXPECT_EQ(editor.result().band, ShiftRect(before.band, c.bandShift.x, c.bandShift.y)) << c.button;
        EXPECT_EQ(editor.result().targetCentre, ShiftPoint(before.targetCentre, c.centreShift.x, c.centreShift.y))
            << c.button;
    }

    // Keys: plain ones move the band, with Shift, Alt or Ctrl the target area, wherever the focus is
    // (a move button would otherwise take the arrows for focus changes).
    QWidget* picture = Control<QWidget>(&editor, "iMap");
    // The five keys together give End's 10 right and Down's 1 down for the band, and Shift Left's
    // -1, Alt Home's -10 and Ctrl PageDown's +10 for the area.
    const tBandEditResult before = editor.result();
    QTest::keyClick(picture, Qt::Key_End);
    // Sent to the abort button to show arrows still move the band while a button has focus.
    QTest::keyClick(Control<QPushButton>(&editor, "sbAbort"), Qt::Key_Down);
    QTest::keyClick(picture, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(picture, Qt::Key_PageDown, Qt::ControlModifier);
    QTest::keyClick(picture, Qt::Key_Home, Qt::AltModifier);
    EXPECT_EQ(editor.result().band, ShiftRect(before.band, 10, 1));
    EXPECT_EQ(editor.result().targetCentre, ShiftPoint(before.targetCentre, -11, 10));
    EXPECT_TRUE(editor.isVisible()) << "no key closed the editor";
}

TEST_F(BandAreaWindowTest, SizeFieldsAndMouseResizeTheBand)
{
    TfBandArea editor(nullptr, kHorizontalJoin, source, target, {{25, 125, 74, 174}, {120, 150}}, 2);
    editor.show();
    auto* width = Control<QSpinBox>(&editor, "udBandWidth");
    auto* height = Control<QSpinBox>(&editor, "udBandHeight");
    EXPECT_EQ(width->value(), 50);
    width->setValue(80);
    // Width 80 from left 25 gives the inclusive right 25 + 80 - 1 = 104.
    EXPECT_EQ(editor.result().band, (tRect{25, 125, 104, 174}));
    height->setValue(3);
    EXPECT_EQ(editor.result().band.bottom, 125 + kMinBandSize - 1) << "below the range the field holds 10";

    // Drag the band's right edge 30 pixels to the right, through the picture.
    QWidget* picture = Control<QWidget>(&editor, "iMap");
    // The picture holds the target half first, so source x becomes picture x by adding this
    // offset.
    const int offset = 200 + 3; // target half width and the gap
    // The band's right edge at 104 lies at picture x 307; y 130 is inside the band's rows 125 to
    // 134.
    const QPoint edge(offset + 104, 130);
    QTest::mousePress(picture, Qt::LeftButton, {}, edge);
    QTest::mouseMove(picture, edge + QPoint(30, 0));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, edge + QPoint(30, 0));
    EXPECT_EQ(editor.result().band.right, 134);
    EXPECT_EQ(width->value(), 110) << "the field follows the mouse";
}

TEST_F(BandAreaWindowTest, AcceptHandsTheNewBandToTheJoin)
{
    // The callback runs on the modal editor once EditSearchBand opens it, then presses OK so the
    // edit is applied.
    AnswerNextModal([this](QWidget* modal) {
        QTest::mouseClick(Control<QToolButton>(modal, "sbBandRight"), Qt::LeftButton);
        QTest::mouseClick(Control<QToolButton>(modal, "sbAreaFarDown"), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(modal, "sbOK"), Qt::LeftButton);
    });
    ASSERT_TRUE(EditSearchBand(nullptr, setup, area));
    EXPECT_EQ(setup.bandLeft, 26);
    EXPECT_EQ(setup.bandTop, 125);
    EXPECT_EQ(setup.bandWidth, 50);
    EXPECT_EQ(setup.bandHeight, 50);
    // Far down moves the centre 10 down, and the start window lies 25 from it on each side.
    EXPECT_EQ(setup.startWindow, (tPoint{150 - 25, 160 - 25})) << "the start is centred on the moved target centre";
}

TEST_F(BandAreaWindowTest, AbortAndTheCloseBoxChangeNothing)
{
    // Each closing way first moves band and area, so any change leaking into the setup would show
    // in the checks.
    const auto closeBy = [](const char* how) {
        return [how](QWidget* modal) {
            QTest::mouseClick(modal->findChild<QToolButton*>(QStringLiteral("sbBandFarRight")), Qt::LeftButton);
            QTest::mouseClick(modal->findChild<QToolButton*>(QStringLiteral("sbAreaFarLeft")), Qt::LeftButton);
            if (QLatin1String(how) == QLatin1String("abort"))
                QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("sbAbort")), Qt::LeftButton);
            else
                modal->close();
        };
    };
    // Both ways must return false and leave bandLeft and startWindow at the fixture's values.
    for (const char* how : {"abort", "close box"}) {
        AnswerNextModal(closeBy(how));
        EXPECT_FALSE(EditSearchBand(nullptr, setup, area)) << how;
        EXPECT_EQ(setup.bandLeft, 25) << how;
        EXPECT_EQ(setup.startWindow, (tPoint{125, 125})) << how;
    }
}

TEST_F(BandAreaWindowTest, OpensBesideTheSelfSearchWindowAndShowsTheJoin)
{
    QWidget caller;
    // The caller sits at (100, 80); the editor is expected 50 pixels right and below it at 800 x
    // 600.
    caller.setGeometry(100, 80, 900, 700);
    caller.show();
    AnswerNextModal([](QWidget* modal) {
        EXPECT_EQ(modal->geometry(), QRect(150, 130, 800, 600));
        // The picture is shown at 100 %: one picture pixel per screen pixel.
        EXPECT_EQ(modal->findChild<QWidget*>(QStringLiteral("iMap"))->size(), QSize(200 + 3 + 200, 300));
        modal->close();
    });
    // Closing the window by its close box makes EditBandArea return false.
    EXPECT_FALSE(EditBandArea(&caller, kHorizontalJoin, source, target, {{25, 125, 74, 174}, {150, 150}}));
}
