/*
 * Tests the self search, which walks a spiral of band windows over a target half and decides which
 * window joins the maps. It also tests the pixel-counting functions the search relies on.
 * RecordingHost stands in for the user interface: it logs every examined window's centre and
 * answers offers and previews with fixed values. Test pictures are 8-bit bitmaps made by Filled,
 * Noise and Cut. The search is driven by RunSearch, then Resume or ExecuteBest, and judged through
 * accessors such as accepted, paused, exhausted, bestWindow and rival.
 */
#include "imaging/HalftonePalette.h"
#include "matrix/Correlation.h"
#include "matrix/SelfSearch.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

// Records what the search shows and answers its questions from fixed answers.
struct RecordingHost : tSearchHost {
    // Holds window top-left corners plus half the band size. This only matches the area's centre
    // coordinates when bandW and bandH are set to the band's size.
    std::vector<tPoint> examined; // window centres in order
    // Returned from every AskOffer; 1 accepts the offer in the tests that rely on it, and 0
    // declines it.
    int offerAnswer = 1;
    // Returned from every ShowPreview.
    bool previewExecutes = false;
    int offers = 0;
    int previews = 0;
    int closes = 0;
    int bandW = 1, bandH = 1;

    void WindowExamined(const SelfSearch& s) override
    {
        // The integer halves match the centre convention of Displacements-style arithmetic: a 10 x
        // 8 band at (25, 26) has its centre at (30, 30).
        examined.push_back({s.currentWindow().x + bandW / 2, s.currentWindow().y + bandH / 2});
    }
    void BestChanged(const SelfSearch&) override {}
    void Paused(const SelfSearch&) override {}
    int AskOffer(const std::vector<std::string>&, int) override
    {
        ++offers;
        return offerAnswer;
    }
    bool ShowPreview(const SelfSearch&) override
    {
        ++previews;
        return previewExecutes;
    }
    void RequestClose() override { ++closes; }
};

Bitmap Filled(int w, int h, uint8_t index)
{
    Bitmap b(w, h, tPixelFormat::pf8bit);
    for (int y = 0; y < h; ++y)
        std::fill_n(b.row(y), w, index);
    return b;
}

// Values stay in 0..215, so a pixel set to 250 or 255 never matches noise at tolerance 0. Adding
// one never wraps.
Bitmap Noise(int w, int h, unsigned seed)
{
    Bitmap b(w, h, tPixelFormat::pf8bit);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.row(y)[x] = static_cast<uint8_t>(random() % 216);
    return b;
}

Bitmap Cut(const Bitmap& from, int left, int top, int w, int h)
{
    Bitmap b(w, h, tPixelFormat::pf8bit);
    for (int y = 0; y < h; ++y)
        std::copy_n(from.row(top + y) + left, w, b.row(y));
    return b;
}

// The position count is the product of the inclusive ranges: Area(0, 50, 0, 50, ...) gives 51 * 51
// = 2601.
tSearchArea Area(int minX, int maxX, int minY, int maxY, tPoint startWindow)
{
    return {startWindow, minX, maxX, minY, maxY, (maxX - minX + 1) * (maxY - minY + 1)};
}

// Collapses the log into a set so coverage can be compared regardless of order. Duplicates are
// checked separately by comparing sizes.
std::set<std::pair<int, int>> Centres(const std::vector<tPoint>& points)
{
    std::set<std::pair<int, int>> set;
    for (const tPoint& p : points)
        set.insert({p.x, p.y});
    return set;
}

} // namespace

TEST(SelfSearchSpiral, WalksTheAreaAndLeavesTheSpecifiedCorners)
{
    // A 1 x 1 band that matches nowhere: only the walk itself is seen.
    const Bitmap target = Filled(60, 60, 0);
    // A 200 band on a 0 target never matches, so the search neither stops early nor offers
    // anything.
    const Bitmap band = Filled(1, 1, 200);
    struct Case {
        const char* title;
        tSearchArea area;
        std::set<std::pair<int, int>> missing;
    };
    // Each case lists the corner centres the spiral is expected to leave unexamined. In the 11 x 5
    // area these are three at the top-left and three at the bottom-right. In the even 50 x 50 area
    // it is the bottom-left corner.
    const Case cases[] = {
        {"51 x 51 from its centre", Area(0, 50, 0, 50, {25, 25}), {}},
        {"11 x 5", Area(0, 10, 0, 4, {5, 2}), {{0, 0}, {1, 0}, {2, 0}, {8, 4}, {9, 4}, {10, 4}}},
        {"50 x 50", Area(0, 49, 0, 49, {24, 24}), {{0, 49}}},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        tSearchSettings settings;
        SelfSearch search(target, band, c.area, settings, host);
        search.RunSearch(false);
        std::set<std::pair<int, int>> expected;
        // Expects every centre of the area except the listed corners.
        for (int x = c.area.minCentreX; x <= c.area.maxCentreX; ++x)
            for (int y = c.area.minCentreY; y <= c.area.maxCentreY; ++y)
                if (!c.missing.count({x, y}))
                    expected.insert({x, y});
        EXPECT_EQ(Centres(host.examined), expected) << c.title;
        // Duplicates would make the log longer than the set of distinct centres.
        EXPECT_EQ(host.examined.size(), expected.size()) << c.title << ": no window twice";
        EXPECT_TRUE(search.exhausted()) << c.title;
        EXPECT_TRUE(search.paused()) << c.title;
    }
    RecordingHost host;
    SelfSearch full(target, band, Area(0, 50, 0, 50, {25, 25}), tSearchSettings{}, host);
    full.RunSearch(false);
    // 2601 = 51 * 51, every position of the area, so progress reaches 100.
    EXPECT_EQ(full.counter(), 2601);
    EXPECT_EQ(full.Progress(), 100);
}

TEST(SelfSearchSpiral, OneStepExaminesTheStartAndResumingRevisitsIt)
{
    const Bitmap target = Filled(20, 20, 0);
    const Bitmap band = Filled(1, 1, 200);
    RecordingHost host;
    SelfSearch search(target, band, Area(0, 4, 0, 4, {2, 2}), tSearchSettings{}, host);
    // In one-step mode, only the start window is examined before the search pauses.
    search.RunSearch(true);
    ASSERT_EQ(host.examined.size(), 1u);
    EXPECT_TRUE(search.paused());
    EXPECT_FALSE(search.exhausted());
    // Resuming examines the start again and then the rest of the 5 x 5 area: 1 + 25 = 26 entries.
    search.Resume();
    EXPECT_EQ(host.examined[1].x, 2) << "the start window is examined again";
    EXPECT_EQ(host.examined[1].y, 2);
    EXPECT_EQ(host.examined.size(), 26u);
}

TEST(Correlation, ToleranceAndWindowsOutsideTheTargetHalf)
{
    const Bitmap target = Noise(40, 30, 1);
    const Bitmap band = Cut(target, 10, 8, 12, 9);
    // A band cut from the target at the same window matches all 12 * 9 = 108 pixels.
    EXPECT_EQ(CountHits(band, target, {10, 8}, 0), 12 * 9);
    // Shifted by one index everywhere: tolerance 0 misses all, tolerance 1 hits all.
    Bitmap shifted = band;
    for (int y = 0; y < shifted.height(); ++y)
        for (int x = 0; x < shifted.width(); ++x)
            shifted.row(y)[x] = static_cast<uint8_t>(band.row(y)[x] + 1);
    EXPECT_EQ(CountHits(shifted, target, {10, 8}, 0), 0);
    EXPECT_EQ(CountHits(shifted, target, {10, 8}, 1), 12 * 9);
    // Half the band hangs over the right edge: those pixels are misses.
    const Bitmap edge = Cut(target, 34, 0, 6, 4);
    // The 6 x 4 cut at (34, 0) ends exactly at the right edge (34 + 6 = 40), so all 24 pixels
    // count.
    EXPECT_EQ(CountHits(edge, target, {34, 0}, 0), 24);
    const Bitmap wide = Filled(12, 4, 0);
    // At (34, -2), a 12 x 4 band keeps columns 34..39 and rows 0..1 inside the target: 6 * 2 = 12
    // hits.
    EXPECT_EQ(CountHits(Filled(12, 4, 0), Filled(40, 30, 0), {34, -2}, 0), 6 * 2);
    EXPECT_EQ(CountHits(wide, Filled(40, 30, 0), {-100, -100}, 0), 0);
    // 199 hits of 20 * 10 = 200 pixels is 99.5 %, reported as 99. Only all 200 pixels give 100.
    EXPECT_EQ(CorrelationPercent(199, 20, 10), 99);
    EXPECT_EQ(CorrelationPercent(200, 20, 10), 100);

    Bitmap disaccord(12, 9, tPixelFormat::pf8bit);
    // Each of the shifted band's pixels misses, so the disaccord picture takes the miss colour 77.
    PaintDisaccord(shifted, target, {10, 8}, 0, 77, disaccord);
    EXPECT_EQ(disaccord.row(3)[4], 77);
    // Where the band matches, the target's pixel at the window offset shows through: band (4, 3)
    // sits on target (14, 11).
    PaintDisaccord(band, target, {10, 8}, 0, 77, disaccord);
    EXPECT_EQ(disaccord.row(3)[4], target.row(11)[14]);
}

TEST(Correlation, FastCountEqualsAPlainCount)
{
    const Bitmap target = Noise(97, 61, 7);
    for (const int bandWidth : {5, 16, 33, 50})
    for (const Bitmap band = Noise(bandWidth, 17, 8); const uint8_t tolerance : {uint8_t(0), uint8_t(3), uint8_t(40), uint8_t(255)})
        for (const tPoint window : {tPoint{0, 0}, tPoint{70, 50}, tPoint{-5, 3}, tPoint{20, -10}, tPoint{90, 1}}) {
            // A plain reference count that skips pixels outside the target. It is checked against
            // CountHits for band widths of 5, 16, 33 and 50, tolerances up to 255, and windows
            // hanging off every side.
            int plain = 0;
            for (int r = 0; r < band.height(); ++r)
                for (int i = 0; i < band.width(); ++i) {
                    const int x = window.x + i, y = window.y + r;
                    if (x >= 0 && y >= 0 && x < target.width() && y < target.height())
                        plain += std::abs(band.row(r)[i] - target.row(y)[x]) <= tolerance;
                }
            EXPECT_EQ(CountHits(band, target, window, tolerance), plain)
                << "width " << bandWidth << ", tolerance " << int(tolerance) << " at " << window.x << "," << window.y;
        }
}

TEST(SelfSearchDecisions, FindsACopyOfTheBandAndKeepsTheFirstOfEqualWindows)
{
    const Bitmap target = Noise(80, 60, 3);
    const Bitmap band = Cut(target, 41, 22, 10, 8);
    RecordingHost host;
    host.bandW = 10;
    host.bandH = 8;
    tSearchSettings settings;
    settings.tolerance = 0;
    // The area spans centres 10..50 in both directions; the true copy's top-left corner is (41,
    // 22).
    SelfSearch search(target, band, Area(10, 50, 10, 50, {25, 26}), settings, host); // centre (30, 30)
    search.RunSearch(false);
    EXPECT_EQ(search.bestWindow(), (tPoint{41, 22}));
    EXPECT_EQ(search.bestCorrelation(), 100);
    EXPECT_EQ(search.counter(), 41 * 41) << "continueSearch 0 searches on past 100 %";
    EXPECT_TRUE(search.accepted()) << "offered without a question and accepted";
    EXPECT_EQ(search.resultWindow(), (tPoint{41, 22}));
    EXPECT_EQ(host.offers, 0);

    // A plain target: every window ties; the start window, examined first, stays best.
    RecordingHost plainHost;
    // Every window matches fully here, so only a strictly better window could replace the start.
    const Bitmap plainTarget = Filled(80, 60, 5);
    const Bitmap plainBand = Filled(10, 8, 5);
    SelfSearch plain(plainTarget, plainBand, Area(10, 60, 10, 45, {25, 26}), settings, plainHost);
    plain.RunSearch(false);
    EXPECT_EQ(plain.bestWindow(), (tPoint{25, 26}));
}

TEST(SelfSearchDecisions, WholeSearchOffersFromFourFifthsOfTheMinimum)
{
    // The threshold is four fifths of the minimum: 90 gives 72, 85 gives 68, 20 gives 16.
    EXPECT_EQ(OfferThreshold(90), 72);
    EXPECT_EQ(OfferThreshold(85), 68);
    EXPECT_EQ(OfferThreshold(20), 16);

    // A band that matches 75 % at best: offered under minimum 90 (72), not under 95 (76).
    const Bitmap target = Noise(40, 40, 4);
    Bitmap band = Cut(target, 15, 15, 10, 10);
    // Pixels 75..99 in row-major order become 250, which noise never produces. At best, 75 of 100
    // pixels match.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (y * 10 + x >= 75)
                band.row(y)[x] = 250;
    // 75 reaches 72 under minimum 90 and is accepted; it falls short of 76 under minimum 95 and is
    // not.
    for (const auto& [minimum, offered] : {std::pair{90, true}, std::pair{95, false}}) {
        RecordingHost host;
        tSearchSettings settings;
        settings.tolerance = 0;
        settings.minCorrelation = static_cast<uint8_t>(minimum);
        SelfSearch search(target, band, Area(10, 30, 10, 30, {20, 20}), settings, host);
        search.RunSearch(false);
        EXPECT_EQ(search.bestCorrelation(), 75);
        EXPECT_EQ(search.accepted(), offered) << minimum;
        EXPECT_TRUE(search.paused());
    }
}

TEST(SelfSearchDecisions, StitchAtOnceImprovesByProximityAndAsksWhenConfirming)
{
    // The band is a copy at (22, 17); a near copy (75 %) lies on the spiral's way first.
    Bitmap target = Noise(60, 50, 5);
    const Bitmap band = Cut(target, 22, 17, 10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            target.row(15 + y)[20 + x] = band.row(y)[x];
    // One pixel of the placed copy becomes 255, a value noise never produces, so that copy cannot
    // match fully.
    target.row(15)[20] = 255;
    tSearchSettings settings;
    settings.tolerance = 0;
    settings.minCorrelation = 20;
    settings.continueSearch = tContinueSearch::AcceptAtMinimum;
    settings.proximity = 3;
    RecordingHost host;
    // The area has 21 * 13 = 273 centres; accepting at the minimum must stop before all of them
    // are seen.
    SelfSearch search(target, band, Area(20, 40, 18, 30, {25, 20}), settings, host);
    search.RunSearch(false);
    EXPECT_TRUE(search.accepted());
    EXPECT_LT(search.counter(), 21 * 13) << "stops at the first window over the minimum";
    EXPECT_EQ(host.offers, 0);

    // With confirmation on, the host's answer 0 declines. The search is left paused and not done.
    settings.confirmStitch = true;
    RecordingHost asking;
    asking.offerAnswer = 0;
    SelfSearch declined(target, band, Area(20, 40, 18, 30, {25, 20}), settings, asking);
    declined.RunSearch(false);
    EXPECT_EQ(asking.offers, 1);
    EXPECT_FALSE(declined.accepted());
    EXPECT_TRUE(declined.paused());
    EXPECT_FALSE(declined.done());
}

TEST(SelfSearchDecisions, ProximitySkipsTheRowAndColumnThroughTheCentre)
{
    const Bitmap target = Noise(40, 40, 6);
    const Bitmap band = Cut(target, 20, 20, 6, 6);
    // The start window is the copy: it reaches the minimum at once, and one proximity pass around it
    // finds nothing better.
    for (const auto& [radius, comparisons] : {std::pair{1, 1 + 4}, std::pair{2, 1 + 16}, std::pair{0, 1}}) {
        tSearchSettings settings;
        settings.tolerance = 0;
        settings.minCorrelation = 50;
        settings.continueSearch = tContinueSearch::AcceptAtMinimum;
        settings.proximity = radius;
        RecordingHost host;
        SelfSearch search(target, band, Area(5, 35, 5, 35, {20, 20}), settings, host);
        search.RunSearch(false);
        EXPECT_TRUE(search.accepted());
        EXPECT_EQ(search.resultWindow(), (tPoint{20, 20}));
        // A radius r pass compares the (2r + 1)² square minus its centre row and column. For r = 1
        // that is 9 - 5 = 4, and for r = 2 it is 25 - 9 = 16, plus the start window itself.
        EXPECT_EQ(search.comparisons(), comparisons) << "proximity " << radius;
        EXPECT_EQ(search.hits(), 36) << "the counters show the current window again, not the last candidate";
    }
}

TEST(SelfSearchDecisions, GridJoinsKeepTheStartWindowUnlessTheBestIsClearlyBetter)
{
    // Start window (10, 10) matches 96 % or 95 %; the true copy lies elsewhere at 100 %.
    for (const auto& [startPercent, keepsStart] : {std::pair{96, true}, std::pair{95, false}}) {
        Bitmap target = Noise(60, 60, 9);
        const Bitmap band = Cut(target, 30, 30, 10, 10);
        // The start window gets the first startPercent band pixels and 255 elsewhere, so it
        // matches exactly startPercent of 100. A best of 100 four points above the start keeps the
        // start; five points above replaces it.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                target.row(10 + y)[10 + x] = (y * 10 + x < startPercent) ? band.row(y)[x] : uint8_t(255);
        tSearchSettings settings;
        settings.tolerance = 0;
        settings.minCorrelation = 100;
        settings.continueSearch = tContinueSearch::AskWithPreview;
        settings.placemarkGrid = true;
        RecordingHost host;
        SelfSearch search(target, band, Area(10, 40, 10, 40, {10, 10}), settings, host);
        search.RunSearch(false);
        ASSERT_TRUE(search.accepted()) << startPercent;
        EXPECT_EQ(search.resultWindow(), keepsStart ? (tPoint{10, 10}) : (tPoint{30, 30})) << startPercent;
        EXPECT_EQ(search.resultCorrelation(), keepsStart ? startPercent : 100);
    }
}

TEST(SelfSearchChart, ColoursByTensAndRedForAFullMatch)
{
    // Only a full match gives 0x0000FF; 99 already gives black.
    EXPECT_EQ(ChartColour(100), 0x0000FFu);
    EXPECT_EQ(ChartColour(0), 0xEEEEEEu);
    EXPECT_EQ(ChartColour(59), 0x888888u);
    EXPECT_EQ(ChartColour(99), 0x000000u);
}

TEST(Correlation, NearColoursMatchWhereAShadeOfNoiseCanMoveThem)
{
    // Indices 36r + 6g + b, with r, g and b from 0 to 5, form the cube. The test names indices 216
    // and 255 as greys.
    const auto cube = [](int r, int g, int b) { return static_cast<uint8_t>(36 * r + 6 * g + b); };
    const uint8_t white = 0 + cube(5, 5, 5), grey249 = 216, black = 0, grey6 = 255;
    // A plain water colour on the border between the cube's (153, 204, 204) and the grey 211: JPEG
    // noise of a shade puts its pixels on either, 58 apart in red.
    const uint8_t water = NearestHalftoneIndex(176, 223, 229), waterShade = NearestHalftoneIndex(178, 223, 228);
    ASSERT_NE(water, waterShade);
    const struct {
        const char* name;
        uint8_t a, b;
        tPixelTest test;
        bool match;
    } cases[] = {
        {"one level in one channel", cube(2, 1, 0), cube(3, 1, 0), {0, true}, true},
        {"one level in every channel", cube(2, 1, 0), cube(3, 2, 1), {0, true}, true},
        {"two levels in one channel", cube(2, 1, 0), cube(4, 1, 0), {0, true}, false},
        {"the lightest grey and white", grey249, white, {0, true}, true},
        {"the darkest grey and black", grey6, black, {0, true}, true},
        {"water on both sides of a cell border", water, waterShade, {0, true}, true},
        {"water and a coastline's navy", water, NearestHalftoneIndex(0, 0, 128), {0, true}, false},
        {"one level, by index only", cube(2, 1, 0), cube(3, 1, 0), {0, false}, false},
        // Neighbouring indices across a cube row are far apart in colour: blue 255 and green 51.
        {"next index, far colour", cube(0, 0, 5), cube(0, 1, 0), {0, true}, false},
        {"the tolerance still counts", cube(0, 0, 5), cube(0, 1, 0), {1, true}, true},
    };
    // Matching must be symmetric, and the 256 x 256 MatchTable, indexed a * 256 + b, must agree
    // with PixelsMatch.
    for (const auto& c : cases) {
        EXPECT_EQ(PixelsMatch(c.a, c.b, c.test), c.match) << c.name;
        EXPECT_EQ(PixelsMatch(c.b, c.a, c.test), c.match) << c.name << ", the other way round";
        EXPECT_EQ(MatchTable(c.test)[size_t{c.a} * 256 + c.b] != 0, c.match) << c.name;
    }

    // Whatever the colour, one shade more in any channel never turns a hit into a miss.
    int misses = 0;
    // Steps of 3 over each channel, nudging one channel by one shade at a time. With near matching
    // on, no such nudge may turn into a miss.
    for (int r = 0; r < 255; r += 3)
        for (int g = 0; g < 255; g += 3)
            for (int b = 0; b < 255; b += 3) {
                const uint8_t here = NearestHalftoneIndex(r, g, b);
                for (const uint8_t next : {NearestHalftoneIndex(r + 1, g, b), NearestHalftoneIndex(r, g + 1, b),
                                           NearestHalftoneIndex(r, g, b + 1)})
                    misses += !PixelsMatch(here, next, {0, true});
            }
    EXPECT_EQ(misses, 0);
}

TEST(Correlation, FastNearCountEqualsAPlainCount)
{
    // All 256 indices, so greys meet cube colours; windows partly outside the target half.
    std::mt19937 random(12);
    Bitmap target(97, 61, tPixelFormat::pf8bit);
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
            target.row(y)[x] = static_cast<uint8_t>(random());
    // Planes are built once per bitmap and passed with it. This reference uses random bytes over
    // all 256 indices, unlike Noise.
    const tColourPlanes targetPlanes = ColourPlanesOf(target);
    for (const int bandWidth : {5, 16, 33, 50}) {
        Bitmap band(bandWidth, 17, tPixelFormat::pf8bit);
        for (int y = 0; y < band.height(); ++y)
            for (int x = 0; x < band.width(); ++x)
                band.row(y)[x] = static_cast<uint8_t>(random());
        const tColourPlanes bandPlanes = ColourPlanesOf(band);
        for (const uint8_t tolerance : {uint8_t(0), uint8_t(1), uint8_t(40)})
            for (const tPoint window : {tPoint{0, 0}, tPoint{70, 50}, tPoint{-5, 3}, tPoint{20, -10}, tPoint{90, 1}}) {
                int plain = 0;
                for (int r = 0; r < band.height(); ++r)
                    for (int i = 0; i < band.width(); ++i) {
                        const int x = window.x + i, y = window.y + r;
                        if (x >= 0 && y >= 0 && x < target.width() && y < target.height())
                            plain += PixelsMatch(band.row(r)[i], target.row(y)[x], {tolerance, true});
                    }
                // Must equal the plain PixelsMatch count for every width, tolerance and window,
                // including windows partly outside the target.
                EXPECT_EQ(CountNearHits(band, bandPlanes, target, targetPlanes, window, tolerance), plain)
                    << "width " << bandWidth << ", tolerance " << int(tolerance) << " at " << window.x << "," << window.y;
            }
    }
}

namespace {

// Also answers the ambiguity question, and records it.
struct AmbiguityHost : RecordingHost {
    bool takeAmbiguous = false;
    int ambiguities = 0;
    // Counts each ambiguity report and answers with takeAmbiguous.
    bool AmbiguousJoin(const SelfSearch&) override
    {
        ++ambiguities;
        return takeAmbiguous;
    }
};

// Noise with a 50 x 50 copy of `band` at (20, 20) whose last `blurred` pixels differ from the band,
// and a second copy at `rival` with its first `spoiled` pixels changed (none when spoiled < 0).
struct AmbiguousTarget {
    // Members initialise in declaration order, so band is cut from target before the constructor
    // body alters target. The band therefore keeps the untouched pixels.
    Bitmap target = Noise(140, 110, 21);
    Bitmap band = Cut(target, 20, 20, 50, 50);

    AmbiguousTarget(tPoint rival, int spoiled, int blurred = 0)
    {
        // Adding 128 modulo 256 always changes a byte, so each blurred pixel misses at tolerance
        // 0. The best copy's hits drop to 2500 - blurred.
        for (int i = 2500 - blurred; i < 2500; ++i) {
            uint8_t& pixel = target.row(20 + i / 50)[20 + i % 50];
            pixel = static_cast<uint8_t>(pixel + 128);
        }
        if (spoiled < 0)
            return;
        // The first spoiled pixels become 250, which noise never holds, so the rival has 2500 -
        // spoiled hits.
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                target.row(rival.y + y)[rival.x + x] = y * 50 + x < spoiled ? uint8_t(250) : band.row(y)[x];
    }
};

// Tolerance 0 keeps hit counts exact, so margins can be checked pixel for pixel.
tSearchSettings Checking()
{
    tSearchSettings settings;
    settings.tolerance = 0;
    settings.checkAmbiguity = true;
    return settings;
}

} // namespace

TEST(SelfSearchAmbiguity, ARivalFarFromTheBestWithinTheMarginHoldsTheJoin)
{
    // The area's windows: top-left corners 10..80 x 10..50; the true copy is at (20, 20). The margin
    // is 8 pixels, and more when the best window misses pixels itself: 5 misses, 3 root 10 more.
    ASSERT_EQ(AmbiguityMargin(0), 8);
    ASSERT_EQ(AmbiguityMargin(5), 18);
    const struct {
        const char* name;
        tPoint rival;
        int spoiled;
        int blurred;
        bool ambiguous;
    } cases[] = {
        {"no rival", {0, 0}, -1, 0, false},
        {"an equal copy far away", {75, 45}, 0, 0, true},
        {"a copy short of the margin", {75, 45}, 8, 0, true},
        {"a copy just beyond the margin", {75, 45}, 9, 0, false},
        {"a noisy best widens the margin", {75, 45}, 5 + 18, 5, true},
        {"a copy beyond the widened margin", {75, 45}, 5 + 19, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With rival (75, 45) and blurred 5, the best has 2495 hits. A rival of 2477 lies 18
        // below, within AmbiguityMargin(5) = 18; a rival of 2476 lies 19 below and passes.
        const AmbiguousTarget fixture(c.rival, c.spoiled, c.blurred);
        AmbiguityHost host;
        SelfSearch search(fixture.target, fixture.band, Area(35, 105, 35, 75, {40, 30}), Checking(), host);
        search.RunSearch(false);
        EXPECT_EQ(search.accepted(), !c.ambiguous);
        EXPECT_EQ(host.ambiguities, c.ambiguous ? 1 : 0);
        // A rival is recorded only when the join is held as ambiguous.
        ASSERT_EQ(search.rival().has_value(), c.ambiguous);
        if (c.ambiguous) {
            EXPECT_TRUE(search.paused());
            EXPECT_FALSE(search.done());
            EXPECT_EQ(search.rival()->window, c.rival);
            EXPECT_EQ(search.rival()->hits, 2500 - c.spoiled);
            EXPECT_EQ(search.bestWindow(), (tPoint{20, 20}));
        }
    }
}

TEST(SelfSearchAmbiguity, TiesWithinTwoPixelsAreNeighboursNotRivals)
{
    // Stripes two pixels apart on a patch of 12 x 8 pixels in noise: the 10 x 8 band matches wholly
    // at x = 30 and x = 32 (a neighbour of either), at most 80 % elsewhere.
    Bitmap target = Noise(80, 40, 22);
    // Stripes alternate every column, so a shift of two repeats the pattern. Shifts of one or
    // three cross into the pattern's other phase or into noise.
    for (int y = 15; y < 23; ++y)
        for (int x = 30; x < 42; ++x)
            target.row(y)[x] = x % 2 ? 200 : 100;
    const Bitmap band = Cut(target, 30, 15, 10, 8);
    AmbiguityHost host;
    // The expected result is that a tie two pixels away raises no ambiguity report.
    SelfSearch search(target, band, Area(25, 55, 15, 25, {31, 15}), Checking(), host);
    search.RunSearch(false);
    EXPECT_TRUE(search.accepted());
    EXPECT_EQ(host.ambiguities, 0);
}

TEST(SelfSearchAmbiguity, APlainBandIsHeldUntilTheUserOrTheHostTakesIt)
{
    // A plain band on a plain target: every window ties, and the start window, examined first, wins.
    const Bitmap target = Filled(80, 60, 5);
    const Bitmap band = Filled(10, 8, 5);
    const tSearchArea area = Area(10, 60, 10, 45, {25, 26});
    // SearchOn walks the whole area. AcceptAtMinimum stops at the first window, which already ties
    // with everything.
    for (const tContinueSearch continueSearch : {tContinueSearch::SearchOn, tContinueSearch::AcceptAtMinimum}) {
        SCOPED_TRACE(static_cast<int>(continueSearch));
        tSearchSettings settings = Checking();
        settings.continueSearch = continueSearch;
        AmbiguityHost held;
        SelfSearch search(target, band, area, settings, held);
        search.RunSearch(false);
        EXPECT_FALSE(search.accepted());
        EXPECT_TRUE(search.paused());
        EXPECT_EQ(search.exhausted(), continueSearch == tContinueSearch::SearchOn) << "stitch at once stops at the first window";
        ASSERT_TRUE(search.rival());
        // In a plain picture the rival ties the best hit for hit.
        EXPECT_EQ(search.rival()->hits, search.bestHits());
        // "Execute" after the report takes the best knowingly, without a second report.
        search.ExecuteBest(false);
        EXPECT_TRUE(search.accepted());
        EXPECT_EQ(search.resultWindow(), (tPoint{25, 26}));
        EXPECT_EQ(held.ambiguities, 1);

        AmbiguityHost taking;
        taking.takeAmbiguous = true;
        // A host answering true gets the best accepted while rival() still reports the tie.
        SelfSearch batch(target, band, area, settings, taking);
        batch.RunSearch(false);
        EXPECT_TRUE(batch.accepted()) << "a host may take the best all the same";
        EXPECT_TRUE(batch.rival()) << "and can still tell what made it ambiguous";
    }
    // The check off: the start window is accepted as the search always did.
    AmbiguityHost host;
    // With checkAmbiguity off by default, AmbiguousJoin is never called.
    SelfSearch faithful(target, band, area, tSearchSettings{}, host);
    faithful.RunSearch(false);
    EXPECT_TRUE(faithful.accepted());
    EXPECT_EQ(faithful.resultWindow(), (tPoint{25, 26}));
    EXPECT_EQ(host.ambiguities, 0);
}

TEST(SelfSearchAmbiguity, ExecuteBeforeAnyReportStillChecks)
{
    // Paused at once by one-step mode: the first "Execute" reports, the second accepts.
    const Bitmap target = Filled(40, 40, 9);
    const Bitmap band = Filled(6, 6, 9);
    AmbiguityHost host;
    SelfSearch search(target, band, Area(5, 30, 5, 30, {10, 10}), Checking(), host);
    // One-step mode pauses after the start window, before any ambiguity report. The first
    // ExecuteBest still checks and reports; the second accepts.
    search.RunSearch(true);
    search.ExecuteBest(false);
    EXPECT_FALSE(search.accepted());
    EXPECT_EQ(host.ambiguities, 1);
    search.ExecuteBest(false);
    EXPECT_TRUE(search.accepted());
}
