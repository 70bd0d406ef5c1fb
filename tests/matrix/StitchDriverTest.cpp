#include "settings/Settings.h"
#include "imaging/ImageFiles.h"
#include "matrix/StitchDriver.h"

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <ostream>

static std::ostream& operator<<(std::ostream& out, tPoint p)
{
    return out << "(" << p.x << "," << p.y << ")";
}

namespace {

// Decides every join at a scripted window, records the order of joins and answers the questions.
struct ScriptedStitchHost : tStitchHost {
    uint8_t algorithm = 1;
    int continueOrRestart = 1;
    int breakAtJoin = -1; // the join (counted from 0) that is not accepted
    std::vector<std::string> joins;
    int questions = 0;
    int algorithmQuestions = 0;
    int nextQuestions = 0;
    std::vector<bool> joinPointsNow;
    std::vector<tPoint> bands; // band's top-left corner in the source map, join by join
    std::vector<std::string> names;

    uint8_t ChooseAlgorithm(int32_t) override
    {
        ++algorithmQuestions;
        return algorithm;
    }
    int ContinueOrRestart(int) override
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
        setup.accepted = static_cast<int>(joins.size()) - 1 != breakAtJoin;
        // The band found exactly at the start window: the expected placement.
        setup.resultWindow = setup.startWindow;
        setup.resultCorrelation = 97;
    }
    bool ContinueWithNextStitch() override
    {
        ++nextQuestions;
        return true;
    }
    void MapPlaced(tSingleMap&) override {}
    void MatrixChanged() override {}
};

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

class StitchDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Settings = tSettings{};
        Settings.stitch.pauseAfter = false;
        userStitchValues = {};
    }
    void TearDown() override { Settings = tSettings{}; }
};

} // namespace

TEST_F(StitchDriverTest, JoinOrderAndPositionsAlongTheChains)
{
    tMapList maps = Matrix(3, 3, 300, 200);
    tStitchState state;
    ScriptedStitchHost host;
    StitchDriver driver(maps, state, host, false);
    EXPECT_TRUE(driver.StartStitch());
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
        EXPECT_EQ(map.correlation, map.name == "a1" ? 100 : 97);
    }
}

TEST_F(StitchDriverTest, PlainBandsSlideOntoDetailAndTheExpectedPlacesStay)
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
        Settings.stitch.bandOnDetail = c.bandOnDetail;
        tMapList maps = Matrix(2, 2, 300, 200);
        for (tSingleMap& map : maps.maps)
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 300; ++x)
                    if (((y >= 20 && y < 50 && x < 100) || (x >= 20 && x < 50 && y < 60)) && (x + y) % 2)
                        map.bitmap->setPixelColour(x, y, MakeColour(255, 255, 255));
        tStitchState state;
        ScriptedStitchHost host;
        StitchDriver driver(maps, state, host, false);
        EXPECT_TRUE(driver.StartStitch());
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

TEST_F(StitchDriverTest, ExactContactAndASingleMap)
{
    tMapList maps = Matrix(2, 2, 500, 400);
    tStitchState state;
    ScriptedStitchHost host;
    host.algorithm = kAlgorithmExactContact;
    StitchDriver(maps, state, host, false).StartStitch();
    EXPECT_TRUE(host.joins.empty());
    EXPECT_EQ(maps.maps[1].x, 500);
    EXPECT_EQ(maps.maps[2].y, 400);
    EXPECT_EQ(maps.maps[3].x, 500);
    EXPECT_EQ(maps.maps[3].y, 400);

    tMapList one = Matrix(1, 1, 50, 40);
    tStitchState oneState;
    ScriptedStitchHost oneHost;
    EXPECT_TRUE(StitchDriver(one, oneState, oneHost, false).StartStitch());
    EXPECT_EQ(oneHost.algorithmQuestions, 0) << "one map: no algorithm question";
}

TEST_F(StitchDriverTest, BreakThenContinueOrRestart)
{
    tMapList maps = Matrix(3, 3, 300, 200);
    tStitchState state;
    ScriptedStitchHost host;
    host.breakAtJoin = 3; // b2 -> a2
    StitchDriver driver(maps, state, host, false);
    EXPECT_FALSE(driver.StartStitch());
    EXPECT_EQ(state.stitchedCount, 4);
    EXPECT_FALSE(maps.maps[4].stitched);

    host.breakAtJoin = -1;
    host.joins.clear();
    host.algorithm = 4; // must not be asked: a continued run keeps its algorithm
    EXPECT_TRUE(driver.StartStitch());
    EXPECT_EQ(host.questions, 1);
    EXPECT_EQ(host.algorithmQuestions, 1);
    EXPECT_EQ(host.joins.front(), "b2->a2") << "resumes at the broken join";
    EXPECT_EQ(state.algorithm, 1);

    // A finished matrix asks nothing.
    EXPECT_TRUE(driver.StartStitch());
    EXPECT_EQ(host.questions, 1);

    // Restart from a broken run clears every mark and asks for the algorithm again.
    host.breakAtJoin = 1;
    state.stitchedCount = 0;
    host.joins.clear();
    driver.StartStitch();
    host.continueOrRestart = 2;
    host.breakAtJoin = -1;
    host.joins.clear();
    EXPECT_TRUE(driver.StartStitch());
    EXPECT_EQ(host.joins.size(), 8u);
    EXPECT_EQ(host.algorithmQuestions, 3);
}

TEST_F(StitchDriverTest, PauseAfterAsksAfterEveryJoinButTheLast)
{
    Settings.stitch.pauseAfter = true;
    tMapList maps = Matrix(2, 2, 300, 200);
    tStitchState state;
    ScriptedStitchHost host;
    StitchDriver(maps, state, host, false).StartStitch();
    EXPECT_EQ(host.nextQuestions, 2) << "after the joins of (1,2) and (2,1)";

    tMapList contact = Matrix(2, 2, 300, 200);
    tStitchState contactState;
    ScriptedStitchHost contactHost;
    contactHost.algorithm = kAlgorithmExactContact;
    StitchDriver(contact, contactState, contactHost, false).StartStitch();
    EXPECT_EQ(contactHost.nextQuestions, 0) << "placing edge to edge needs no look";
}

TEST_F(StitchDriverTest, JoinPointsOnlyUntilTheFirstJoinOfEachDirectionSucceeded)
{
    tMapList maps = Matrix(3, 2, 300, 200);
    tStitchState state;
    ScriptedStitchHost host;
    host.algorithm = 3;
    StitchDriver(maps, state, host, false).StartStitch();
    // a2->a1 (first horizontal), b1->a1 (first vertical), b2->a2, c1->b1, c2->b2
    EXPECT_EQ(host.joinPointsNow, (std::vector<bool>{true, true, false, false, false}));
}

TEST_F(StitchDriverTest, LoadingLateLeavesNoPictureAfterItsJoin)
{
    Settings.stitch.LoadNotUntil = true;
    TempFolder folder;
    tMapList maps = Matrix(2, 2, 300, 200);
    for (tSingleMap& map : maps.maps) {
        map.fileName = folder.File(map.name + ".bmp");
        SaveMapImage(map.fileName, *map.bitmap, 0, 2, 90);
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
    tStitchState state;
    EXPECT_TRUE(StitchDriver(maps, state, host, false).StartStitch());
    EXPECT_EQ(host.picturesDuringJoin, 3 * 2) << "only source and target are held during a join";
    for (const tSingleMap& map : maps.maps) {
        EXPECT_FALSE(map.bitmap) << map.name;
        EXPECT_EQ(map.width, 300) << "the size stays known for the result";
    }
    EXPECT_FALSE(Settings.stitch.showSingleMaps);
}

TEST_F(StitchDriverTest, GridRunsForceSettingsAndGiveTheUsersValuesBack)
{
    Settings.stitch.minimumCorrelation = 77;
    Settings.stitch.continueSearch = 2;
    Settings.stitch.previewFirst = true;
    tMapList maps = Matrix(2, 2, 300, 200);
    tStitchState state;
    ScriptedStitchHost host;
    host.breakAtJoin = 1;
    StitchDriver driver(maps, state, host, true);
    driver.StartStitch();
    EXPECT_EQ(Settings.stitch.minimumCorrelation, 100) << "forced while the run is unfinished";
    EXPECT_EQ(Settings.stitch.continueSearch, 1);
    EXPECT_EQ(UserSettings().stitch.minimumCorrelation, 77) << "saving meanwhile writes the user's values";
    EXPECT_EQ(UserSettings().stitch.continueSearch, 2);
    EXPECT_TRUE(UserSettings().stitch.previewFirst);

    host.breakAtJoin = -1;
    EXPECT_TRUE(driver.StartStitch());
    EXPECT_EQ(Settings.stitch.minimumCorrelation, 77);
    EXPECT_EQ(Settings.stitch.continueSearch, 2);
    EXPECT_TRUE(Settings.stitch.previewFirst);
    EXPECT_FALSE(userStitchValues.forced);
}
