#include "imaging/BitmapGeometry.h"
#include "matrix/FurtherLook.h"
#include "matrix/OverlapEstimate.h"
#include "matrix/SearchImages.h"
#include "matrix/StitchDriver.h"
#include "matrix/UnattendedJoin.h"

#include "matrix/PhotoPicture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

static std::ostream& operator<<(std::ostream& out, tPoint p)
{
    return out << "(" << p.x << "," << p.y << ")";
}

namespace {

constexpr int kW = 480;
constexpr int kH = 320;

// Joins every map with the engine routine the batch command uses; the places are read back.
struct UnattendedHost : tStitchHost {
    tStitchOptions options;
    int estimatedJoins = 0;
    int heldJoins = 0;
    bool acceptAmbiguous = false;

    UnattendedHost() { options.pauseAfter = false; }
    tStitchOptions CurrentOptions() const override { return options; }
    tJoinAlgorithm ChooseAlgorithm(int32_t) override { return tJoinAlgorithm::SelfSearch; }
    tPartialStitchAnswer ContinueOrRestart(int) override { return tPartialStitchAnswer::Restart; }
    std::map<std::string, tPoint> nudges; // joins made wrong on purpose, by source map
    std::vector<std::string> disputes;    // "b2 by b1 6"

    void Join(tJoinSetup& setup, const tSingleMap& source, const tSingleMap&) override
    {
        if (setup.dispute) {
            disputes.push_back(source.name + " by " + setup.dispute->neighbourName + " " + std::to_string(setup.dispute->distance));
            return; // not accepted
        }
        const auto nudge = nudges.find(source.name);
        if (nudge != nudges.end()) {
            setup.accepted = true;
            setup.resultWindow = {setup.startWindow.x + nudge->second.x, setup.startWindow.y + nudge->second.y};
            return;
        }
        UnattendedJoin join(setup);
        heldJoins += join.search().heldForAmbiguity();
        if (acceptAmbiguous)
            join.AcceptAmbiguous();
        estimatedJoins += join.estimated();
    }
    bool ContinueWithNextStitch(const tSingleMap&, const tSingleMap&) override { return true; }
    void MapPlaced(tSingleMap&) override {}
    void MatrixChanged() override {}
    void HideSingleMaps() override {}
};

// A rows x cols matrix of pieces cut from `picture` at the given corners.
tMapList Matrix(const Bitmap& picture, const std::vector<std::vector<tRect>>& pieces)
{
    tMapList list;
    RebuildMapList(list, static_cast<int>(pieces.size()), static_cast<int>(pieces[0].size()));
    for (tSingleMap& map : list.maps) {
        map.name = std::string{char('a' + map.row - 1), char('0' + map.col)};
        map.bitmap = std::make_unique<Bitmap>(Piece(picture, pieces[map.row - 1][map.col - 1]));
        map.fileName = "/m/" + map.name + ".bmp";
    }
    return list;
}

struct MatrixRun {
    tMapList maps;
    tStitchState state;
    UnattendedHost host;
    bool finished = false;

    void Stitch()
    {
        StitchDriver driver(maps, state, host);
        driver.RunStitch(true);
        finished = driver.Finished();
    }
    tPoint Place(int row, int col) const
    {
        const tSingleMap& m = *MatrixMapAt(maps, row, col);
        return {m.x, m.y};
    }
};

} // namespace

TEST(FurtherLook, OverlapsAnywhereFromTheMapsWithTheSettingsAt100)
{
    // 480 x 320 maps, the overlap settings at their default of 100 pixels.
    const struct {
        const char* name;
        bool sideBySide;
        int overlapPercent;
        int acrossPercent; // the displacement across the join
        int sourceWidth;   // of the second map
        int sourceHeight;
    } cases[] = {
        {"3 % side by side", true, 3, 1, kW, kH},
        {"40 % side by side", true, 40, -2, kW, kH},
        {"70 % side by side", true, 70, 0, kW, kH},
        {"70 % one above the other", false, 70, 2, kW, kH},
        {"12 % across", true, 25, 12, kW, kH},
        {"8 % one above the other, 12 % across", false, 8, -12, kW, kH},
        {"a smaller second map", true, 40, 5, 400, 300},
    };
    const Bitmap picture = Photo(1400, 1000, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int along = c.sideBySide ? kW : kH;
        const int step = along - along * c.overlapPercent / 100;
        const int across = (c.sideBySide ? kH : kW) * c.acrossPercent / 100;
        const tPoint second = c.sideBySide ? tPoint{step, across} : tPoint{across, step};
        const tPoint origin{300, 300};
        const tRect first{origin.x, origin.y, origin.x + kW, origin.y + kH};
        const tRect next{origin.x + second.x, origin.y + second.y, origin.x + second.x + c.sourceWidth,
                         origin.y + second.y + c.sourceHeight};
        MatrixRun run{Matrix(picture, c.sideBySide ? std::vector<std::vector<tRect>>{{first, next}}
                                             : std::vector<std::vector<tRect>>{{first}, {next}})};
        run.Stitch();
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.Place(c.sideBySide ? 1 : 2, c.sideBySide ? 2 : 1), second);
        EXPECT_EQ(run.host.estimatedJoins, 1);

        run.host.options.findOverlap = false; // the search alone, as without the key
        run.state = {};
        run.Stitch();
        EXPECT_FALSE(run.finished);
    }
}

TEST(FurtherLook, LaterJoinsStartFromTheOverlapFoundAndAPhotographLandsExactly)
{
    // 1 x 3 and 3 x 1 matrices with 150 pixels of overlap: the first join finds it from the maps, the
    // second starts there and needs no estimate. The pictures are photographs without map lines, where
    // windows a pixel off match almost as well.
    const Bitmap picture = Photo(1600, 1300, 9, 10);
    const tRect a{100, 100, 100 + kW, 100 + kH};
    MatrixRun row{Matrix(picture, {{a, ShiftRect(a, kW - 150, 3), ShiftRect(a, 2 * (kW - 150), 7)}})};
    row.Stitch();
    ASSERT_TRUE(row.finished);
    EXPECT_EQ(row.Place(1, 2), (tPoint{kW - 150, 3}));
    EXPECT_EQ(row.Place(1, 3), (tPoint{2 * (kW - 150), 7}));
    EXPECT_EQ(row.host.estimatedJoins, 1);

    MatrixRun column{Matrix(picture, {{a}, {ShiftRect(a, -4, kH - 150)}, {ShiftRect(a, -1, 2 * (kH - 150))}})};
    column.Stitch();
    ASSERT_TRUE(column.finished);
    EXPECT_EQ(column.Place(2, 1), (tPoint{-4, kH - 150}));
    EXPECT_EQ(column.Place(3, 1), (tPoint{-1, 2 * (kH - 150)}));
    EXPECT_EQ(column.host.estimatedJoins, 1);
}

TEST(FurtherLook, PicturesThatDoNotJoinAreReportedNeverJoinedWithConfidence)
{
    const Bitmap picture = Photo(1000, 700, 3);
    const Bitmap other = Photo(1000, 700, 4);
    Bitmap plain(1000, 700, tPixelFormat::pf24bit);
    plain.fill(MakeColour(204, 204, 153));
    const tRect a{0, 0, kW, kH};
    const struct {
        const char* name;
        const Bitmap& second; // the second map is cut from this at the first map's place plus 150
        int shift;
        bool held; // reported ambiguous rather than undecided
    } cases[] = {
        {"unrelated", other, 330, false},
        {"identical", picture, 0, false},
        {"one colour", plain, 330, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool plainPair = &c.second == &plain;
        tMapList maps;
        RebuildMapList(maps, 1, 2);
        maps.maps[0].bitmap = std::make_unique<Bitmap>(Piece(plainPair ? plain : picture, a));
        maps.maps[1].bitmap = std::make_unique<Bitmap>(Piece(c.second, ShiftRect(a, c.shift, 0)));
        maps.maps[0].name = "a1";
        maps.maps[1].name = "a2";
        MatrixRun run{std::move(maps)};
        run.Stitch();
        EXPECT_FALSE(run.finished) << "the join is not accepted";
        EXPECT_EQ(run.host.heldJoins, c.held ? 1 : 0);
    }
}

TEST(FurtherLook, TheSecondLookKeepsAFullFirstAnswer)
{
    // The band lies on a straight road over plain land: every window along the road matches it fully.
    // Everywhere else the two maps differ, so the widest band matches nowhere well. The first search's
    // answer, ambiguous at 100 %, stands: taken when the user accepts ambiguous joins.
    Bitmap target(200, 160, tPixelFormat::pf24bit);
    Bitmap source(300, 160, tPixelFormat::pf24bit);
    const Bitmap noise = Photo(300, 160, 21);
    const Bitmap otherNoise = Photo(200, 160, 22);
    for (int y = 0; y < 160; ++y) {
        std::memcpy(source.row(y), noise.row(y), 300 * 3);
        std::memcpy(target.row(y), otherNoise.row(y), 200 * 3);
    }
    for (Bitmap* map : {&source, &target})
        for (int y = 55; y < 105; ++y)
            for (int x = 0; x < map->width(); ++x)
                map->setPixelColour(x, y, y == 80 ? MakeColour(0, 51, 102) : MakeColour(204, 204, 153));
    for (const bool findOverlap : {false, true}) {
        SCOPED_TRACE(findOverlap);
        tJoinSetup setup;
        setup.direction = kHorizontalJoin;
        setup.sourceMap = &source;
        setup.targetHalfRect = {200, 0, 400, 160};
        setup.targetHalf = std::make_unique<Bitmap>(target);
        setup.options.findOverlap = findOverlap;
        setup.bandLeft = 25;
        setup.bandTop = 55;
        setup.bandWidth = setup.bandHeight = 50;
        setup.startWindow = {125, 55};
        UnattendedJoin join(setup);
        EXPECT_TRUE(join.lookedFurther());
        EXPECT_TRUE(join.search().heldForAmbiguity());
        EXPECT_EQ(join.search().bestCorrelation(), 100);
        EXPECT_EQ(setup.bandWidth, 50) << "the first search's band stands";
        join.AcceptAmbiguous();
        EXPECT_TRUE(setup.accepted);
        EXPECT_EQ(setup.resultCorrelation, 100);
    }
}

TEST(FurtherLook, TheEstimateFindsTheDisplacementOrNothing)
{
    // The estimate alone, within a few pixels of the truth; nothing on plain pictures.
    const Bitmap picture = Photo(1300, 1000, 13);
    const tMapExtent target{kW, kH};
    const tRect first{200, 200, 200 + kW, 200 + kH};
    const Bitmap targetHalf = Piece(picture, {first.left + kW / 2, first.top, first.right, first.bottom});
    for (const tPoint at : {tPoint{kW - 20, 9}, tPoint{kW - 300, -30}, tPoint{kW / 2 - 100, 44}}) {
        SCOPED_TRACE(at);
        const Bitmap source = Piece(picture, ShiftRect(first, at.x, at.y));
        const auto found = EstimateDisplacements(source, targetHalf, kHorizontalJoin, target);
        ASSERT_FALSE(found.empty());
        EXPECT_NEAR(found[0].offset.x, at.x - kW / 2, 3);
        EXPECT_NEAR(found[0].offset.y, at.y, 3);
    }
    Bitmap plain(kW, kH, tPixelFormat::pf24bit);
    plain.fill(MakeColour(153, 204, 255));
    EXPECT_TRUE(EstimateDisplacements(plain, Piece(plain, {0, 0, kW / 2, kH}), kHorizontalJoin, target).empty());
}

TEST(FurtherLook, TheGridsRedundancyCatchesAWrongJoin)
{
    // A 2 x 2 matrix with 100 pixels of overlap, as the settings expect. Map a2 is joined 6 pixels off
    // on purpose; b2, joined to a2, then lies 6 pixels from where its left neighbour b1 puts it.
    const Bitmap picture = Photo(1200, 900, 17);
    const tRect a{100, 100, 100 + kW, 100 + kH};
    const int sx = kW - 100, sy = kH - 100;
    for (const bool findOverlap : {true, false}) {
        SCOPED_TRACE(findOverlap);
        MatrixRun run{Matrix(picture, {{a, ShiftRect(a, sx, 2)}, {ShiftRect(a, -3, sy), ShiftRect(a, sx - 1, sy + 4)}})};
        run.host.options.findOverlap = findOverlap;
        run.host.nudges["a2"] = {6, 0};
        run.Stitch();
        if (findOverlap) {
            EXPECT_FALSE(run.finished);
            EXPECT_EQ(run.host.disputes, std::vector<std::string>{"b2 by b1 6"});
        } else {
            EXPECT_TRUE(run.finished) << "nothing checks the join";
            EXPECT_TRUE(run.host.disputes.empty());
        }
    }
    // Joined right, the placements agree.
    MatrixRun run{Matrix(picture, {{a, ShiftRect(a, sx, 2)}, {ShiftRect(a, -3, sy), ShiftRect(a, sx - 1, sy + 4)}})};
    run.Stitch();
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.Place(2, 2), (tPoint{sx - 1, sy + 4}));
}
