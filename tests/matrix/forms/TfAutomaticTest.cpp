#include "settings/forms/ApplicationSettings.h"
#include "app/forms/TfSelection.h"
#include "i18n/Translator.h"
#include "matrix/forms/TfAutomatic.h"
#include "matrix/forms/TfBandArea.h"
#include "matrix/forms/TfJoinMaps.h"
#include "matrix/forms/TfMoveMap.h"
#include "matrix/forms/TfVarnPreview.h"
#include "platform/forms/ScriptedUiService.h"

#include "ModalDriver.h"
#include "matrix/PhotoPicture.h"
#include "matrix/UnattendedJoin.h"

#include <QLabel>
#include "imaging/forms/PictureControl.h"
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <set>

static std::ostream& operator<<(std::ostream& out, tPoint p)
{
    return out << "(" << p.x << "," << p.y << ")";
}

namespace {

// Colours of the halftone cube, so the 8-bit reduction keeps every pixel apart from its neighbours.
Bitmap Noise(int w, int h, unsigned seed)
{
    Bitmap bitmap(w, h, tPixelFormat::pf24bit);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bitmap.setPixelColour(x, y, MakeColour(random() % 6 * 51, random() % 6 * 51, random() % 6 * 51));
    return bitmap;
}

QString English(const char* key)
{
    return QString::fromStdString(TranslateText(key, kEnglish));
}

const char* const kAllButtons[] = {"bbExecute", "bbBreak", "sbPause", "sbPreview", "sbContinue",
                                   "sbSettings", "sbAdjustBandArea", "sbMoveMap", "sbJoinMaps"};

std::set<std::string> VisibleButtons(TfAutomatic& window)
{
    std::set<std::string> shown;
    for (const char* name : kAllButtons)
        if (window.findChild<QWidget*>(name)->isVisibleTo(&window))
            shown.insert(name);
    return shown;
}

class SelfSearchWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings = tSettings{};
        FillDictionary();
        Settings.stitch.continueSearch = 2;
        Settings.stitch.confirmStitch = false;
        Settings.stitch.previewFirst = false;
    }
    void TearDown() override
    {
        CloseModalWindows();
        Settings = tSettings{};
    }

    // A horizontal join: a 200 x 160 target half and a source map whose 50 x 50 band at (25, 55) is
    // a copy of the target half at `trueWindow` (or, with bandPresent false, found nowhere). The
    // search starts at (110, 55): window centres x 110..160, y 55..105, 2601 positions.
    void MakeJoin(tPoint trueWindow, bool bandPresent = true, int algorithm = 1, int halfWidth = 200)
    {
        const Bitmap target = Noise(halfWidth, 160, 7);
        source = Noise(300, 160, 11);
        setup.direction = kHorizontalJoin;
        setup.bandLeft = 25;
        setup.bandTop = 55;
        setup.bandWidth = 50;
        setup.bandHeight = 50;
        if (bandPresent)
            for (int r = 0; r < 50; ++r)
                for (int i = 0; i < 50; ++i)
                    source.setPixelColour(25 + i, 55 + r, target.pixelColour(trueWindow.x + i, trueWindow.y + r));
        setup.targetHalfRect = {halfWidth, 0, 2 * halfWidth, 160};
        setup.targetHalf = std::make_unique<Bitmap>(target);
        setup.sourceMap = &source;
        setup.startWindow = {halfWidth - 90, 55};
        setup.algorithm = static_cast<tJoinAlgorithm>(algorithm);
        setup.rows = 1;
        setup.columns = 2;
        setup.caption = "Stitching b (row=1 column=2) with a ...";
        setup.options = StitchOptionsOf(Settings); // as the map-matrix window hands them over
    }

    static bool Paused(const TfAutomatic& window)
    {
        return window.search() && window.search()->paused() && !window.search()->running();
    }
    static void Click(TfAutomatic& window, const char* name)
    {
        auto* button = window.findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    // Shows the window and pauses its search at the first window it examines.
    void ShowPausedAtFirstWindow(TfAutomatic& window)
    {
        window.show();
        // Queued behind the search's start, so it runs inside the search's first event processing.
        QTimer::singleShot(0, &window, [&] { Click(window, "sbPause"); });
        ASSERT_TRUE(WaitUntil([&] { return Paused(window); }));
    }

    Bitmap source;
    tJoinSetup setup;
    tMapList maps;
    ScriptedUiService ui;
    ScopedUiService scopedUi{ui};
};

TEST_F(SelfSearchWindowTest, FindsTheBandAndClosesAccepted)
{
    // continueSearch 2 takes the first window at the minimum; 0 walks the whole area first and then
    // accepts its best, because confirmStitch is off.
    const struct {
        const char* name;
        uint8_t continueSearch;
        bool wholeArea;
    } cases[] = {{"accept at the minimum", 2, false}, {"search the whole area", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings.stitch.continueSearch = c.continueSearch;
        MakeJoin({120, 60});
        TfAutomatic window(nullptr, setup, maps);
        EXPECT_EQ(window.exec(), QDialog::Accepted);

        EXPECT_TRUE(setup.accepted);
        EXPECT_EQ(setup.resultWindow, (tPoint{120, 60}));
        EXPECT_EQ(setup.resultCorrelation, 100);
        EXPECT_TRUE(ui.asked().isEmpty()) << ui.asked().join(" | ").toStdString();
        const SelfSearch& search = *window.search();
        EXPECT_EQ(search.counter() == 2601, c.wholeArea) << search.counter();
        EXPECT_EQ(window.findChild<QProgressBar*>("pBar")->value() == 100, c.wholeArea);
        EXPECT_EQ(window.windowTitle(), QString::fromStdString(setup.caption));
        // The chart's pixel of the true window's centre (145, 85) is red; the area's corner, where
        // nothing matches, is the lightest grey.
        const QImage& chart = window.chart();
        ASSERT_EQ(chart.size(), QSize(51, 51));
        EXPECT_EQ(QColor(chart.pixel(145 - 110, 85 - 55)), QColor(255, 0, 0));
        if (c.wholeArea) {
            EXPECT_EQ(QColor(chart.pixel(0, 0)), QColor(0xEE, 0xEE, 0xEE));
        }
    }
}

TEST_F(SelfSearchWindowTest, TakesTheMatrixWindowsPlace)
{
    MakeJoin({120, 60});
    QWidget matrixWindow;
    matrixWindow.setGeometry(120, 80, 900, 650);
    EXPECT_EQ(TfAutomatic(&matrixWindow, setup, maps).geometry(), QRect(120, 80, 900, 650));
    matrixWindow.setWindowState(Qt::WindowMaximized);
    EXPECT_TRUE(TfAutomatic(&matrixWindow, setup, maps).windowState() & Qt::WindowMaximized);
}

TEST_F(SelfSearchWindowTest, ModalEntryPointReportsTheJoin)
{
    MakeJoin({135, 75}); // centred on the area's last centre (160, 100)
    EXPECT_TRUE(RunSelfSearchWindow(nullptr, setup, maps));
    EXPECT_EQ(setup.resultWindow, (tPoint{135, 75}));
    EXPECT_EQ(setup.resultCorrelation, 100);
}

TEST_F(SelfSearchWindowTest, OneStepStartExaminesOnlyTheStartWindow)
{
    Settings.stitch.immediateStart = false;
    Settings.stitch.continueSearch = 0;
    MakeJoin({120, 60});
    TfAutomatic window(nullptr, setup, maps);
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return Paused(window); }));
    EXPECT_EQ(window.search()->counter(), 1);
    EXPECT_EQ(window.search()->currentWindow(), setup.startWindow);
    EXPECT_EQ(window.findChild<QToolButton*>("sbContinue")->text(), English("Continue"));

    // "Continue" examines the start window again, walks the whole area and accepts its best.
    Click(window, "sbContinue");
    EXPECT_EQ(window.search()->counter(), 1 + 2601);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(setup.accepted);
    EXPECT_EQ(setup.resultWindow, (tPoint{120, 60}));
}

TEST_F(SelfSearchWindowTest, ThePreviewShowsTheBestWindowAndExecutesFromThere)
{
    // Paused on the start window, 10 and 5 pixels from the true one: the preview lays the source's
    // near half there, and little of the overlap agrees. (The ambiguity check, which would point at
    // the far better true window, is off: here the user's word counts.)
    Settings.stitch.checkAmbiguity = false;
    Settings.stitch.immediateStart = false;
    Settings.stitch.continueSearch = 0;
    MakeJoin({120, 60});
    TfAutomatic window(nullptr, setup, maps);
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return Paused(window); }));

    int total = -1;
    AnswerNextModalOf<TfVarnPreview>([&](TfVarnPreview* preview) {
        total = preview->totalCorrelation();
        preview->reject(); // "Close": the search stays paused
    });
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_GE(total, 0);
    EXPECT_LT(total, 50);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(Paused(window));

    AnswerNextModalOf<TfVarnPreview>([](TfVarnPreview* preview) { preview->accept(); });
    Click(window, "sbPreview");
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(setup.accepted);
    EXPECT_EQ(setup.resultWindow, setup.startWindow) << "the best window as it stood, without a question";
    EXPECT_TRUE(ui.asked().isEmpty());
}

TEST_F(SelfSearchWindowTest, JoinPointsAtTheStartGiveTheSearchItsStartWindow)
{
    // Algorithm 4 opens the join points first. The band is a copy of the target half at (150, 30),
    // outside the area around the usual start: the pair of points brings the search there.
    MakeJoin({150, 30}, true, 4);
    TfAutomatic window(nullptr, setup, maps);
    AnswerNextModalOf<TfJoinMaps>([](TfJoinMaps* joinPoints) {
        // The band lies right of the 200 x 160 target half at (203, 55); its top-left pixel onto (150, 30).
        auto* picture = joinPoints->findChild<PictureControl*>("iMap");
        QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(203, 55));
        QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(150, 30)); // accepts at once (stitchAfterJoin)
    });
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return !window.isVisible(); }));
    EXPECT_TRUE(setup.accepted);
    EXPECT_EQ(setup.resultWindow, (tPoint{150, 30}));
    EXPECT_EQ(setup.resultCorrelation, 100);
}

TEST_F(SelfSearchWindowTest, TheManualMoveDecidesTheJoin)
{
    // Algorithm 5 opens the manual move first. Nothing is searched yet, so the source map starts just
    // beyond the target half, at (203, 0); the user moves it onto the true place, (95, 5) from the band.
    MakeJoin({120, 60}, true, 5);
    TfAutomatic window(nullptr, setup, maps);
    tPoint start{-1, -1};
    AnswerNextModalOf<TfMoveMap>([&](TfMoveMap* move) {
        start = move->model().currentOffset();
        move->MoveBy(95 - start.x, 5 - start.y);
        move->findChild<QPushButton*>("sbActOK")->click();
    });
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return !window.isVisible(); }));
    EXPECT_EQ(start, (tPoint{203, 0}));
    EXPECT_TRUE(setup.accepted);
    EXPECT_EQ(setup.resultWindow, (tPoint{120, 60}));
    EXPECT_EQ(setup.resultCorrelation, 100);
}

TEST_F(SelfSearchWindowTest, BreakYesClosesWithoutResult)
{
    Settings.stitch.continueSearch = 0;
    MakeJoin({120, 60}, false); // the search ends paused without an offer
    ui.Push(true);
    AnswerNextModal([](QWidget* modal) {
        ASSERT_NE(qobject_cast<TfAutomatic*>(modal), nullptr);
        modal->findChild<QPushButton*>("bbBreak")->click();
    });
    EXPECT_FALSE(RunSelfSearchWindow(nullptr, setup, maps));
    EXPECT_FALSE(setup.accepted);
    EXPECT_EQ(ui.asked(), QStringList{"confirm: " + English("Break_current_stitch")});
}

TEST_F(SelfSearchWindowTest, BreakNoStaysPausedAndLosesNothing)
{
    Settings.stitch.immediateStart = false;
    MakeJoin({130, 65});
    TfAutomatic window(nullptr, setup, maps);
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return Paused(window); }));

    ui.Push(false);
    Click(window, "bbBreak");
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(Paused(window));
    EXPECT_FALSE(window.search()->done());
    EXPECT_EQ(window.search()->counter(), 1);
    EXPECT_EQ(ui.asked(), QStringList{"confirm: " + English("Break_current_stitch")});

    Click(window, "sbContinue");
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(setup.accepted);
    EXPECT_EQ(setup.resultWindow, (tPoint{130, 65}));
}

TEST_F(SelfSearchWindowTest, CloseBoxAsksWhileUndecided)
{
    Settings.stitch.immediateStart = false;
    MakeJoin({120, 60});
    TfAutomatic window(nullptr, setup, maps);
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return Paused(window); }));

    ui.Push(false);
    window.close();
    EXPECT_TRUE(window.isVisible());
    ui.Push(true);
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(setup.accepted);
    const QString question = "confirm: " + English("Break_current_stitch really");
    EXPECT_EQ(ui.asked(), (QStringList{question, question}));
}

TEST_F(SelfSearchWindowTest, ButtonsWhileRunningAndPaused)
{
    const std::set<std::string> always{"bbExecute", "bbBreak", "sbPause", "sbPreview"};
    auto with = [&](std::initializer_list<std::string> more) {
        std::set<std::string> names = always;
        names.insert(more);
        return names;
    };
    const struct {
        const char* name;
        bool gridStitch;
        bool firstGridJoin;
        bool exhaust; // let the search walk the whole area instead of pausing it at the first window
        std::set<std::string> paused;
    } cases[] = {
        {"map matrix", false, false, false,
         with({"sbContinue", "sbSettings", "sbAdjustBandArea", "sbMoveMap", "sbJoinMaps"})},
        {"map matrix, area exhausted", false, false, true,
         with({"sbSettings", "sbAdjustBandArea", "sbMoveMap", "sbJoinMaps"})},
        {"first grid join", true, true, false, with({"sbContinue", "sbAdjustBandArea", "sbMoveMap", "sbJoinMaps"})},
        {"later grid join", true, false, false, with({"sbContinue"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings.stitch.continueSearch = 0;
        MakeJoin({120, 60}, false);
        setup.gridStitch = c.gridStitch;
        setup.firstGridJoin = c.firstGridJoin;
        TfAutomatic window(nullptr, setup, maps);
        std::set<std::string> running;
        if (c.exhaust) {
            window.show();
            ASSERT_TRUE(WaitUntil([&] { return Paused(window); }));
            EXPECT_TRUE(window.search()->exhausted());
        } else {
            window.show();
            QTimer::singleShot(0, &window, [&] {
                running = VisibleButtons(window);
                Click(window, "sbPause");
            });
            ASSERT_TRUE(WaitUntil([&] { return Paused(window); }));
            EXPECT_EQ(running, always);
        }
        EXPECT_EQ(VisibleButtons(window), c.paused);
    }
}

TEST_F(SelfSearchWindowTest, KeysActOnThePausedSearch)
{
    Settings.stitch.immediateStart = false;
    Settings.stitch.continueSearch = 0;
    MakeJoin({120, 60}, false);
    TfAutomatic window(nullptr, setup, maps);
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return Paused(window); }));

    ui.Push(false);
    QTest::keyClick(&window, Qt::Key_Escape); // "Break", answered No
    EXPECT_EQ(ui.asked(), QStringList{"confirm: " + English("Break_current_stitch")});
    EXPECT_TRUE(window.isVisible());

    QTest::keyClick(&window, Qt::Key_Space); // resumes: the whole area, then paused without an offer
    EXPECT_EQ(window.search()->counter(), 1 + 2601);
    EXPECT_TRUE(Paused(window));

    // "Execute": the band is found nowhere, so its best window is a guess that another one matches
    // about as well; the first Return reports that, the second takes the best as it stands.
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_TRUE(window.isVisible());
    // Before it says so it looks again, with the whole overlap.
    ASSERT_TRUE(WaitUntil([&] { return ui.asked().size() == 2; }));
    EXPECT_TRUE(Paused(window));
    EXPECT_TRUE(ui.asked()[1].startsWith("message: " + English("Ambiguous_join_of"))) << ui.asked()[1].toStdString();
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(setup.accepted);
    EXPECT_EQ(setup.resultWindow, window.search()->bestWindow());
    EXPECT_EQ(setup.resultCorrelation, window.search()->bestCorrelation());
}

TEST_F(SelfSearchWindowTest, ConfirmStitchOffersTheBestFilledIn)
{
    Settings.stitch.confirmStitch = true;
    MakeJoin({120, 60});
    QStringList entries;
    AnswerNextModalOf<TfSelection>([&](TfSelection* selection) {
        for (int i = 1; selection->entryButton(i); ++i)
            entries << selection->entryButton(i)->text();
        selection->entryButton(1)->click();
    });
    EXPECT_TRUE(RunSelfSearchWindow(nullptr, setup, maps));
    EXPECT_EQ(setup.resultWindow, (tPoint{120, 60}));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(entries[0].endsWith(English("Best_result of %d%%").replace("%d%%", "100%"))) << entries[0].toStdString();
}

TEST_F(SelfSearchWindowTest, BandEditorAtTheStart)
{
    // Algorithm 2 opens the band editor first; leaving it shows only the start window and pauses.
    Settings.stitch.continueSearch = 0;
    MakeJoin({120, 60}, true, 2);
    bool editorShown = false;
    AnswerNextModal([&](QWidget* modal) {
        auto* editor = qobject_cast<TfBandArea*>(modal);
        ASSERT_NE(editor, nullptr);
        editorShown = true;
        editor->reject();
    });
    TfAutomatic window(nullptr, setup, maps);
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return Paused(window); }, 6000));
    EXPECT_TRUE(editorShown);
    EXPECT_EQ(window.search()->counter(), 1);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(SelfSearchWindowTest, PanelWidthAndScrollPosition)
{
    // The panel holds two band pictures side by side, and never less than 200 pixels; a horizontal
    // join is scrolled to the target half's right end, where the maps overlap.
    const struct {
        int bandWidth;
        int panelWidth;
    } cases[] = {{50, 200}, {88, 200}, {120, 264}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bandWidth);
        Settings.stitch.immediateStart = false;
        MakeJoin({1000, 60}, false, 1, 1200);
        setup.bandWidth = c.bandWidth;
        TfAutomatic window(nullptr, setup, maps);
        window.resize(800, 600);
        window.show();
        ASSERT_TRUE(WaitUntil([&] { return Paused(window); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(window.findChild<QWidget*>("pPanel")->width(), c.panelWidth);
        QScrollBar* bar = window.findChild<QScrollArea*>("sbMap")->horizontalScrollBar();
        EXPECT_GT(bar->maximum(), 0);
        EXPECT_EQ(bar->value(), bar->maximum());
    }
}

} // namespace

TEST_F(SelfSearchWindowTest, AnAmbiguousJoinPausesWithTheToolsAndSaysWhichMaps)
{
    // Plain maps: every window matches, so the best one is a guess.
    Settings.stitch.continueSearch = 0;
    Settings.application.language = kGerman;
    MakeJoin({120, 60}, false);
    Bitmap plain(200, 160, tPixelFormat::pf24bit);
    plain.fill(MakeColour(204, 204, 153));
    setup.targetHalf = std::make_unique<Bitmap>(plain);
    source = Bitmap(300, 160, tPixelFormat::pf24bit);
    source.fill(MakeColour(204, 204, 153));
    setup.sourceName = "b1";
    setup.targetName = "a1";
    TfAutomatic window(nullptr, setup, maps);
    window.show();
    // It looks again with the widest band first, to no avail on plain maps: the first search's
    // answer stands, with its band.
    ASSERT_TRUE(WaitUntil([&] { return ui.asked().size() == 1; }));
    EXPECT_TRUE(Paused(window));
    EXPECT_EQ(setup.bandWidth * setup.bandHeight, 50 * 50);

    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(setup.accepted);
    ASSERT_EQ(ui.asked().size(), 1);
    const QString message = ui.asked()[0];
    EXPECT_TRUE(message.startsWith(QStringLiteral("message: Mehrdeutige Verbindung von b1 mit a1:"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Vorschau, Verschieben, Verbinden oder Streifen"))) << message.toStdString();
    auto* label = window.findChild<QLabel*>("lAmbiguous");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisibleTo(&window));
    EXPECT_EQ("message: " + label->text(), message);
    for (const char* tool : {"sbPreview", "sbMoveMap", "sbJoinMaps", "sbAdjustBandArea"})
        EXPECT_TRUE(window.findChild<QWidget*>(tool)->isVisibleTo(&window)) << tool;

    // "Execute" now takes the best knowingly.
    Click(window, "bbExecute");
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(setup.accepted);
    EXPECT_EQ(setup.resultWindow, setup.startWindow);
    EXPECT_EQ(ui.asked().size(), 1) << "reported once";
}

TEST_F(SelfSearchWindowTest, AnAmbiguousBandLooksAgainWithTheWholeOverlapAndFindsTheJoin)
{
    // One picture: plain land with a diagonal road through the band and two lakes beside it, further
    // along the join. The source map lies at (90, 3) in the target half's pixels. Along the road every
    // window matches the band; the widest band also holds the lakes.
    Settings.stitch.continueSearch = 2;
    Bitmap picture(600, 170, tPixelFormat::pf24bit);
    picture.fill(MakeColour(204, 204, 153));
    const tPoint source0{290, 3}; // the source map's corner in the picture
    for (int t = -70; t <= 70; ++t)
        for (int w = -1; w <= 1; ++w)
            picture.setPixelColour(source0.x + 50 + t + w, source0.y + 80 + t, MakeColour(0, 51, 102));
    for (const tPoint lake : {tPoint{45, 35}, tPoint{45, 125}})
        for (int y = -10; y <= 10; ++y)
            for (int x = -10; x <= 10; ++x)
                if (x * x + y * y <= 100)
                    picture.setPixelColour(source0.x + lake.x + x, source0.y + lake.y + y, MakeColour(153, 204, 255));
    MakeJoin({0, 0});
    Bitmap half(200, 160, tPixelFormat::pf24bit);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 200; ++x)
            half.setPixelColour(x, y, picture.pixelColour(200 + x, y));
    setup.targetHalf = std::make_unique<Bitmap>(half);
    source = Bitmap(300, 160, tPixelFormat::pf24bit);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 300; ++x)
            source.setPixelColour(x, y, picture.pixelColour(source0.x + x, source0.y + y));

    TfAutomatic window(nullptr, setup, maps);
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return !window.isVisible(); }))
        << ui.asked().join('\n').toStdString() << " band " << setup.bandWidth << "x" << setup.bandHeight << " best "
        << window.search()->bestWindow() << " hits " << window.search()->bestHits() << " paused " << window.search()->paused();
    EXPECT_TRUE(setup.accepted);
    EXPECT_EQ((tPoint{setup.resultWindow.x - setup.bandLeft, setup.resultWindow.y - setup.bandTop}), (tPoint{90, 3}));
    EXPECT_GT(setup.bandWidth * setup.bandHeight, 50 * 50) << "the band the join was found with";
    EXPECT_TRUE(ui.asked().isEmpty()) << ui.asked().join('\n').toStdString();
}

TEST_F(SelfSearchWindowTest, TheWindowAndTheBatchCommandDecideEveryJoinAlike)
{
    // 480 x 320 maps with the overlap settings at 100: a true overlap of 190 pixels that only the
    // estimate finds, a straight road over plain land that only the widest band decides, and plain
    // fill that stays ambiguous; under each way of going on once the minimum is reached.
    const Bitmap picture = Photo(1200, 800, 31);
    Bitmap road(1200, 800, tPixelFormat::pf24bit);
    road.fill(MakeColour(204, 204, 153));
    for (int x = 0; x < 1200; ++x)
        road.setPixelColour(x, 260, MakeColour(0, 51, 102));
    for (int y = 300; y < 330; ++y)
        for (int x = 520; x < 550; ++x)
            road.setPixelColour(x, y, MakeColour(153, 204, 255)); // a lake in the overlap, off the road
    Bitmap plain(1200, 800, tPixelFormat::pf24bit);
    plain.fill(MakeColour(204, 204, 153));
    const tRect a{100, 100, 580, 420};
    const struct {
        const char* name;
        const Bitmap& picture;
        tPoint second; // the second map's corner against the first
        bool accepted;
        bool previewed; // the first search reaches the minimum
    } pairs[] = {
        {"overlap of 190", picture, {290, 6}, true, false},
        {"road", road, {380, 0}, true, true},
        {"plain", plain, {380, 0}, false, true},
    };
    for (const int continueSearch : {0, 1, 2})
        for (const auto& pair : pairs) {
            SCOPED_TRACE(std::string(pair.name) + ", continueSearch " + std::to_string(continueSearch));
            Settings.stitch.continueSearch = static_cast<uint8_t>(continueSearch);
            const tStitchOptions options = StitchOptionsOf(Settings);
            const Bitmap first = Piece(pair.picture, a);
            const Bitmap second = Piece(pair.picture, ShiftRect(a, pair.second.x, pair.second.y));

            tJoinSetup batch = PairJoin(first, second, true, options);
            const UnattendedJoin join(batch);

            tJoinSetup windowSetup = PairJoin(first, second, true, options);
            const int messages = static_cast<int>(ui.asked().size());
            TfAutomatic window(nullptr, windowSetup, maps);
            if (continueSearch == 1 && pair.previewed) // "Execute" in the preview, as the batch command takes it
                AnswerNextModalOf<TfVarnPreview>([](TfVarnPreview* preview) { preview->accept(); }, 1500);
            window.show();
            ASSERT_TRUE(WaitUntil([&] { return !window.isVisible() || ui.asked().size() > messages; }, 8000));
            CloseModalWindows();

            EXPECT_EQ(batch.accepted, pair.accepted);
            EXPECT_EQ(windowSetup.accepted, batch.accepted);
            if (pair.accepted) {
                EXPECT_EQ(PlacedSourcePosition(batch, {0, 0}), pair.second);
                EXPECT_EQ(PlacedSourcePosition(windowSetup, {0, 0}), pair.second);
            } else {
                EXPECT_TRUE(join.search().heldForAmbiguity());
                EXPECT_TRUE(window.search()->heldForAmbiguity());
                EXPECT_EQ(window.search()->bestWindow(), join.search().bestWindow());
                EXPECT_EQ(window.search()->bestCorrelation(), join.search().bestCorrelation());
            }
        }
}

TEST_F(SelfSearchWindowTest, AJoinDisputedByTheOtherNeighbourPausesOnIt)
{
    MakeJoin({120, 60});
    setup.sourceName = "b2";
    setup.targetName = "a2";
    setup.resultWindow = {120, 60};
    setup.dispute = tDispute{{126, 61}, "b1", 6};
    TfAutomatic window(nullptr, setup, maps);
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return ui.asked().size() == 1; }));
    EXPECT_TRUE(Paused(window));
    EXPECT_TRUE(window.search()->heldForAmbiguity());
    EXPECT_EQ(window.search()->rival()->window, (tPoint{126, 61}));
    EXPECT_TRUE(ui.asked()[0].contains(QStringLiteral("b1"))) << ui.asked()[0].toStdString();
    window.grab().save(QStringLiteral("/tmp/h17-dispute.png"));
    Click(window, "bbExecute");
    EXPECT_TRUE(setup.accepted);
    EXPECT_EQ(setup.resultWindow, (tPoint{120, 60}));
}
