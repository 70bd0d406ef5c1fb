/*
 * Tests StitchDriver against a scripted host that accepts or rejects each join by its index and
 * places it exactly at the start window. The host also records each join's map names, band corner,
 * options and join-point flag, and answers the algorithm, continue-or-restart and next-stitch
 * questions from its fields. Matrix builds a list of blank 24-bit maps, each named by row letter
 * and column digit. In the break test one driver, state and host are reused across several
 * StartStitch calls, so the progress kept in the state decides whether a call resumes, restarts or
 * asks nothing.
 */
#include "imaging/ImageFiles.h"
#include "settings/Settings.h"
#include "matrix/StitchDriver.h"

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <ostream>

// Lets EXPECT_EQ failures on band corners print readable coordinates.
static std::ostream& operator<<(std::ostream& out, tPoint p)
{
    return out << "(" << p.x << "," << p.y << ")";
}

namespace {

// Decides every join at a scripted window, records the order of joins and answers the questions.
struct ScriptedStitchHost : tStitchHost {
    // Starts with pauseAfter off; the pause test turns it on to count the next-stitch questions.
    ScriptedStitchHost() { options.pauseAfter = false; }

    tStitchOptions options;
    tJoinAlgorithm algorithm = tJoinAlgorithm::SelfSearch;
    tPartialStitchAnswer continueOrRestart = tPartialStitchAnswer::Continue;
    int breakAtJoin = -1; // the join (counted from 0) that is not accepted
    std::vector<std::string> joins;
    int questions = 0;
    int algorithmQuestions = 0;
    int nextQuestions = 0;
    std::vector<std::string> askedAbout; // "joined-target" of each question
    std::vector<bool> joinPointsNow;
    std::vector<tPoint> bands; // band's top-left corner in the source map, join by join
    std::vector<std::string> names;
    std::vector<tStitchOptions> joinOptions;
    bool singleMapsHidden = false;

    tStitchOptions CurrentOptions() const override { return options; }

    tJoinAlgorithm ChooseAlgorithm(int32_t) override
    {
        ++algorithmQuestions;
        return algorithm;
    }
    tPartialStitchAnswer ContinueOrRestart(int) override
    {
        ++questions;
        return continueOrRestart;
    }
    void Join(tJoinSetup& setup, const tSingleMap& source, const tSingleMap& target) override
    {
        joins.push_back(source.name + "->" + target.name);
        joinPointsNow.push_back(setup.joinPointsNow);
        bands.push_back({setup.bandLeft, setup.bandTop});
        names.push_back(setup.sourceName + "/" + setup.targetName);
        joinOptions.push_back(setup.options);
        // Only the join whose zero-based index equals breakAtJoin is rejected, so -1 accepts every
        // join; for example, breakAtJoin 3 in a 3 x 3 matrix rejects the fourth join, b2->a2.
        setup.accepted = static_cast<int>(joins.size()) - 1 != breakAtJoin;
        // The band found exactly at the start window: the expected placement.
        setup.resultWindow = setup.startWindow;
        // 97 tells joined maps apart from the first map, which the order test expects to keep 100.
        setup.resultCorrelation = 97;
    }
    bool ContinueWithNextStitch(const tSingleMap& joined, const tSingleMap& target) override
    {
        ++nextQuestions;
        askedAbout.push_back(joined.name + "-" + target.name);
        // Always true, so a pause question never stops the run.
        return true;
    }
    void MapPlaced(tSingleMap&) override {}
    void MatrixChanged() override {}
    void HideSingleMaps() override { singleMapsHidden = true; }
};

// Builds a rows x cols matrix with a blank w x h bitmap per map; row and column count from 1, so
// row 2, column 3 is named "b3" and gets the file name "/m/b3.bmp".
tMapList Matrix(int rows, int cols, int w, int h)
{
    tMapList list;
    RebuildMapList(list, rows, cols);
    for (tSingleMap& map : list.maps) {
        map.name = std::string{char('a' + map.row - 1), char('0' + map.col)};
        map.bitmap = std::make_unique<Bitmap>(w, h, tPixelFormat::pf24bit);
        map.fileName = "/m/" + map.name + ".bmp";
    }
    return list;
}

} // namespace

TEST(StitchDriverTest, JoinOrderAndPositionsAlongTheChains)
{
    tMapList maps = Matrix(3, 3, 300, 200);
    tStitchState state;
    ScriptedStitchHost host;
    StitchDriver driver(maps, state, host);
    EXPECT_TRUE(driver.StartStitch());
    // The first row is joined left to right, each map to its left neighbour; every later map is
    // joined to the map above it.
    EXPECT_EQ(host.joins, (std::vector<std::string>{"a2->a1", "a3->a2", "b1->a1", "b2->a2", "b3->a3", "c1->b1", "c2->b2", "c3->b3"}));
    EXPECT_EQ(state.stitchedCount, 9);
    // Accepted at the start window: each join overlaps its target by 100 pixels (the default).
    const std::map<std::string, std::pair<int, int>> expected = {
        {"a1", {0, 0}}, {"a2", {200, 0}}, {"a3", {400, 0}}, {"b1", {0, 100}}, {"b2", {200, 100}},
        {"b3", {400, 100}}, {"c1", {0, 200}}, {"c2", {200, 200}}, {"c3", {400, 200}}};
    for (const tSingleMap& map : maps.maps) {
        EXPECT_EQ(map.x, expected.at(map.name).first) << map.name;
        EXPECT_EQ(map.y, expected.at(map.name).second) << map.name;
        EXPECT_TRUE(map.stitched);
        // a1 is never joined, so it keeps 100 while every joined map takes the host's 97.
        EXPECT_EQ(map.correlation, map.name == "a1" ? 100 : 97);
    }
}

TEST(StitchDriverTest, PlainBandsSlideOntoDetailAndTheExpectedPlacesStay)
{
    // Black maps with a checkered corner at the top left: rows 20..49 of columns 0..99 and columns
    // 20..49 of rows 0..59. The usual bands, (25, 75) for a join to the left and
    // (125, 25) for one upwards, lie on black; the search reaches 25 pixels either way, so the bands
    // slide to the first line that keeps it inside the target half: row 25, column 25.
    const struct {
        bool bandOnDetail;
        tPoint horizontalBand, verticalBand;
    } cases[] = {{false, {25, 75}, {125, 25}}, {true, {25, 25}, {25, 25}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bandOnDetail);
        tMapList maps = Matrix(2, 2, 300, 200);
        for (tSingleMap& map : maps.maps)
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 300; ++x)
                    if (((y >= 20 && y < 50 && x < 100) || (x >= 20 && x < 50 && y < 60)) && (x + y) % 2)
                        map.bitmap->setPixelColour(x, y, MakeColour(255, 255, 255));
        tStitchState state;
        ScriptedStitchHost host;
        host.options.bandOnDetail = c.bandOnDetail;
        StitchDriver driver(maps, state, host);
        EXPECT_TRUE(driver.StartStitch());
        // A 2 x 2 matrix makes three joins: a2->a1, b1->a1 and b2->a2.
        ASSERT_EQ(host.bands.size(), 3u);
        EXPECT_EQ(host.bands[0], c.horizontalBand) << "a2 to a1";
        EXPECT_EQ(host.bands[1], c.verticalBand) << "b1 to a1";
        EXPECT_EQ(host.names[0], "a2/a1");
        // Found at the start window: the same places either way.
        const std::map<std::string, std::pair<int, int>> expected = {{"a1", {0, 0}}, {"a2", {200, 0}}, {"b1", {0, 100}}, {"b2", {200, 100}}};
        for (const tSingleMap& map : maps.maps)
            EXPECT_EQ(std::make_pair(map.x, map.y), expected.at(map.name)) << map.name;
    }
}

TEST(StitchDriverTest, ExactContactAndASingleMap)
{
    // Exact contact calls Join for no map and places each map edge to edge: a2 at x = 500, the map
    // width, and b1 at y = 400, the map height.
    tMapList maps = Matrix(2, 2, 500, 400);
    tStitchState state;
    ScriptedStitchHost host;
    host.algorithm = tJoinAlgorithm::ExactContact;
    StitchDriver(maps, state, host).StartStitch();
    EXPECT_TRUE(host.joins.empty());
    EXPECT_EQ(maps.maps[1].x, 500);
    EXPECT_EQ(maps.maps[2].y, 400);
    EXPECT_EQ(maps.maps[3].x, 500);
    EXPECT_EQ(maps.maps[3].y, 400);

    // With one map there is nothing to join, so no algorithm question is asked, yet the run still
    // succeeds.
    tMapList one = Matrix(1, 1, 50, 40);
    tStitchState oneState;
    ScriptedStitchHost oneHost;
    EXPECT_TRUE(StitchDriver(one, oneState, oneHost).StartStitch());
    EXPECT_EQ(oneHost.algorithmQuestions, 0) << "one map: no algorithm question";
}

TEST(StitchDriverTest, BreakThenContinueOrRestart)
{
    tMapList maps = Matrix(3, 3, 300, 200);
    tStitchState state;
    ScriptedStitchHost host;
    // The fourth join fails, which leaves a1, a2, a3 and b1 stitched; maps[4] in row-major order
    // is b2.
    host.breakAtJoin = 3; // b2 -> a2
    StitchDriver driver(maps, state, host);
    EXPECT_FALSE(driver.StartStitch());
    EXPECT_EQ(state.stitchedCount, 4);
    EXPECT_FALSE(maps.maps[4].stitched);

    host.breakAtJoin = -1;
    host.joins.clear();
    host.algorithm = tJoinAlgorithm::JoinPointsEver; // must not be asked: a continued run keeps its algorithm
    EXPECT_TRUE(driver.StartStitch());
    // The resumed run asks the continue-or-restart question once, and algorithmQuestions stays at
    // 1 from the first run.
    EXPECT_EQ(host.questions, 1);
    EXPECT_EQ(host.algorithmQuestions, 1);
    EXPECT_EQ(host.joins.front(), "b2->a2") << "resumes at the broken join";
    EXPECT_EQ(state.algorithm, tJoinAlgorithm::SelfSearch);

    // A finished matrix asks nothing.
    EXPECT_TRUE(driver.StartStitch());
    // The question count is unchanged from the resumed run.
    EXPECT_EQ(host.questions, 1);

    // Restart from a broken run clears every mark and asks for the algorithm again.
    host.breakAtJoin = 1;
    // With the count at zero this run starts fresh, asks for the algorithm again and breaks at its
    // second join.
    state.stitchedCount = 0;
    host.joins.clear();
    driver.StartStitch();
    host.continueOrRestart = tPartialStitchAnswer::Restart;
    host.breakAtJoin = -1;
    host.joins.clear();
    EXPECT_TRUE(driver.StartStitch());
    EXPECT_EQ(host.joins.size(), 8u);
    // Three algorithm questions in all: one from the first run, one from the fresh run and one
    // from the restart.
    EXPECT_EQ(host.algorithmQuestions, 3);
}

TEST(StitchDriverTest, PauseAfterAsksAfterEveryJoinButTheLast)
{
    tMapList maps = Matrix(2, 2, 300, 200);
    tStitchState state;
    ScriptedStitchHost host;
    host.options.pauseAfter = true;
    StitchDriver(maps, state, host).StartStitch();
    // Three joins, with a question after each except the last, gives two questions.
    EXPECT_EQ(host.nextQuestions, 2) << "after the joins of (1,2) and (2,1)";
    EXPECT_EQ(host.askedAbout, (std::vector<std::string>{"a2-a1", "b1-a1"})) << "each question names its join";

    tMapList contact = Matrix(2, 2, 300, 200);
    tStitchState contactState;
    ScriptedStitchHost contactHost;
    contactHost.options.pauseAfter = true;
    contactHost.algorithm = tJoinAlgorithm::ExactContact;
    StitchDriver(contact, contactState, contactHost).StartStitch();
    // Exact contact makes no joins, so there is nothing to ask after.
    EXPECT_EQ(contactHost.nextQuestions, 0) << "placing edge to edge needs no look";
}

TEST(StitchDriverTest, JoinPointsOnlyUntilTheFirstJoinOfEachDirectionSucceeded)
{
    tMapList maps = Matrix(3, 2, 300, 200);
    tStitchState state;
    ScriptedStitchHost host;
    host.algorithm = tJoinAlgorithm::JoinPointsFirst;
    StitchDriver(maps, state, host).StartStitch();
    // a2->a1 (first horizontal), b1->a1 (first vertical), b2->a2, c1->b1, c2->b2
    EXPECT_EQ(host.joinPointsNow, (std::vector<bool>{true, true, false, false, false}));
}

TEST(StitchDriverTest, LoadingLateLeavesNoPictureAfterItsJoin)
{
    TempFolder folder;
    tMapList maps = Matrix(2, 2, 300, 200);
    for (tSingleMap& map : maps.maps) {
        map.fileName = folder.File(map.name + ".bmp");
        SaveMapImage(map.fileName, *map.bitmap, tGraphicFormat::Bmp, tPixelFormat::pf24bit, 90);
    }
    struct ReleasingHost : ScriptedStitchHost {
        int picturesDuringJoin = 0;
        const tMapList* maps = nullptr;
        void Join(tJoinSetup& setup, const tSingleMap& source, const tSingleMap& target) override
        {
            for (const tSingleMap& map : maps->maps)
                picturesDuringJoin += map.bitmap != nullptr;
            ScriptedStitchHost::Join(setup, source, target);
        }
    } host;
    host.maps = &maps;
    // With loadNotUntil set, each bitmap is loaded from its saved file only when a join needs it,
    // and released afterwards.
    host.options.loadNotUntil = true;
    tStitchState state;
    EXPECT_TRUE(StitchDriver(maps, state, host).StartStitch());
    // Three joins with two pictures each give 6.
    EXPECT_EQ(host.picturesDuringJoin, 3 * 2) << "only source and target are held during a join";
    for (const tSingleMap& map : maps.maps) {
        // Every bitmap has been released by the end of the run, yet the stored width stays.
        EXPECT_FALSE(map.bitmap) << map.name;
        EXPECT_EQ(map.width, 300) << "the size stays known for the result";
    }
    EXPECT_TRUE(host.singleMapsHidden);
}

TEST(StitchDriverTest, GridRunsSearchWithTheGridValuesAndLeaveTheUsersAlone)
{
    tMapList maps = Matrix(2, 2, 300, 200);
    tStitchState state;
    ScriptedStitchHost host;
    host.options.minimumCorrelation = 77;
    host.options.continueSearch = tContinueSearch::AcceptAtMinimum;
    host.options.previewFirst = true;
    host.breakAtJoin = 1;
    // Passing tGridJoinValues makes this a grid run, which overrides the user's search options for
    // every join.
    StitchDriver driver(maps, state, host, tGridJoinValues{});
    driver.StartStitch();
    host.breakAtJoin = -1;
    EXPECT_TRUE(driver.StartStitch()) << "the unfinished grid run goes on with the grid values";
    ASSERT_EQ(host.joinOptions.size(), 4u);
    for (const tStitchOptions& o : host.joinOptions) {
        // These are the grid values (100, AskWithPreview, no preview first), not the host's 77 and
        // AcceptAtMinimum; they hold for the joins before and after the break.
        EXPECT_EQ(o.minimumCorrelation, 100);
        EXPECT_EQ(o.continueSearch, tContinueSearch::AskWithPreview);
        EXPECT_FALSE(o.previewFirst);
    }

    // The user's own values are what a plain run of the same host searches with.
    tMapList plain = Matrix(2, 2, 300, 200);
    tStitchState plainState;
    host.joinOptions.clear();
    EXPECT_TRUE(StitchDriver(plain, plainState, host).StartStitch());
    ASSERT_FALSE(host.joinOptions.empty());
    // The grid run left host.options untouched, so a plain run passes them through unchanged.
    EXPECT_EQ(host.joinOptions.front(), host.options);
}

TEST(StitchOptionsTest, AFreshRecordGivesTheDefaultOptions)
{
    // Tests and hosts that build options start from the same values a first start loads.
    EXPECT_EQ(tStitchOptions{}, StitchOptionsOf(tSettings{}));
}
