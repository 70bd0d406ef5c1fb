#include "imaging/HalftonePalette.h"
#include "matrix/Correlation.h"
#include "matrix/SelfSearch.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

// Records what the search shows and answers its questions from fixed answers.
struct RecordingHost : tSearchHost {
    std::vector<tPoint> examined; // window centres in order
    int offerAnswer = 1;
    bool previewExecutes = false;
    int offers = 0;
    int previews = 0;
    int closes = 0;
    int bandW = 1, bandH = 1;

    void WindowExamined(const SelfSearch& s) override
    {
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

tSearchArea Area(int minX, int maxX, int minY, int maxY, tPoint startWindow)
{
    return {startWindow, minX, maxX, minY, maxY, (maxX - minX + 1) * (maxY - minY + 1)};
}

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
    const Bitmap band = Filled(1, 1, 200);
    struct Case {
        const char* title;
        tSearchArea area;
        std::set<std::pair<int, int>> missing;
    };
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
        for (int x = c.area.minCentreX; x <= c.area.maxCentreX; ++x)
            for (int y = c.area.minCentreY; y <= c.area.maxCentreY; ++y)
                if (!c.missing.count({x, y}))
                    expected.insert({x, y});
        EXPECT_EQ(Centres(host.examined), expected) << c.title;
        EXPECT_EQ(host.examined.size(), expected.size()) << c.title << ": no window twice";
        EXPECT_TRUE(search.exhausted()) << c.title;
        EXPECT_TRUE(search.paused()) << c.title;
    }
    RecordingHost host;
    SelfSearch full(target, band, Area(0, 50, 0, 50, {25, 25}), tSearchSettings{}, host);
    full.RunSearch(false);
    EXPECT_EQ(full.counter(), 2601);
    EXPECT_EQ(full.Progress(), 100);
}

TEST(SelfSearchSpiral, OneStepExaminesTheStartAndResumingRevisitsIt)
{
    const Bitmap target = Filled(20, 20, 0);
    const Bitmap band = Filled(1, 1, 200);
    RecordingHost host;
    SelfSearch search(target, band, Area(0, 4, 0, 4, {2, 2}), tSearchSettings{}, host);
    search.RunSearch(true);
    ASSERT_EQ(host.examined.size(), 1u);
    EXPECT_TRUE(search.paused());
    EXPECT_FALSE(search.exhausted());
    search.Resume();
    EXPECT_EQ(host.examined[1].x, 2) << "the start window is examined again";
    EXPECT_EQ(host.examined[1].y, 2);
    EXPECT_EQ(host.examined.size(), 26u);
}

TEST(Correlation, ToleranceAndWindowsOutsideTheTargetHalf)
{
    const Bitmap target = Noise(40, 30, 1);
    const Bitmap band = Cut(target, 10, 8, 12, 9);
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
    EXPECT_EQ(CountHits(edge, target, {34, 0}, 0), 24);
    const Bitmap wide = Filled(12, 4, 0);
    EXPECT_EQ(CountHits(Filled(12, 4, 0), Filled(40, 30, 0), {34, -2}, 0), 6 * 2);
    EXPECT_EQ(CountHits(wide, Filled(40, 30, 0), {-100, -100}, 0), 0);
    EXPECT_EQ(CorrelationPercent(199, 20, 10), 99);
    EXPECT_EQ(CorrelationPercent(200, 20, 10), 100);

    Bitmap disaccord(12, 9, tPixelFormat::pf8bit);
    PaintDisaccord(shifted, target, {10, 8}, 0, 77, disaccord);
    EXPECT_EQ(disaccord.row(3)[4], 77);
    PaintDisaccord(band, target, {10, 8}, 0, 77, disaccord);
    EXPECT_EQ(disaccord.row(3)[4], target.row(11)[14]);
}

TEST(Correlation, FastCountEqualsAPlainCount)
{
    const Bitmap target = Noise(97, 61, 7);
    for (const int bandWidth : {5, 16, 33, 50})
    for (const Bitmap band = Noise(bandWidth, 17, 8); const uint8_t tolerance : {uint8_t(0), uint8_t(3), uint8_t(40), uint8_t(255)})
        for (const tPoint window : {tPoint{0, 0}, tPoint{70, 50}, tPoint{-5, 3}, tPoint{20, -10}, tPoint{90, 1}}) {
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
    const Bitmap plainTarget = Filled(80, 60, 5);
    const Bitmap plainBand = Filled(10, 8, 5);
    SelfSearch plain(plainTarget, plainBand, Area(10, 60, 10, 45, {25, 26}), settings, plainHost);
    plain.RunSearch(false);
    EXPECT_EQ(plain.bestWindow(), (tPoint{25, 26}));
}

TEST(SelfSearchDecisions, WholeSearchOffersFromFourFifthsOfTheMinimum)
{
    EXPECT_EQ(OfferThreshold(90), 72);
    EXPECT_EQ(OfferThreshold(85), 68);
    EXPECT_EQ(OfferThreshold(20), 16);

    // A band that matches 75 % at best: offered under minimum 90 (72), not under 95 (76).
    const Bitmap target = Noise(40, 40, 4);
    Bitmap band = Cut(target, 15, 15, 10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (y * 10 + x >= 75)
                band.row(y)[x] = 250;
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
    target.row(15)[20] = 255;
    tSearchSettings settings;
    settings.tolerance = 0;
    settings.minCorrelation = 20;
    settings.continueSearch = 2;
    settings.proximity = 3;
    RecordingHost host;
    SelfSearch search(target, band, Area(20, 40, 18, 30, {25, 20}), settings, host);
    search.RunSearch(false);
    EXPECT_TRUE(search.accepted());
    EXPECT_LT(search.counter(), 21 * 13) << "stops at the first window over the minimum";
    EXPECT_EQ(host.offers, 0);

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
        settings.continueSearch = 2;
        settings.proximity = radius;
        RecordingHost host;
        SelfSearch search(target, band, Area(5, 35, 5, 35, {20, 20}), settings, host);
        search.RunSearch(false);
        EXPECT_TRUE(search.accepted());
        EXPECT_EQ(search.resultWindow(), (tPoint{20, 20}));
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
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                target.row(10 + y)[10 + x] = (y * 10 + x < startPercent) ? band.row(y)[x] : uint8_t(255);
        tSearchSettings settings;
        settings.tolerance = 0;
        settings.minCorrelation = 100;
        settings.continueSearch = 1;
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
    EXPECT_EQ(ChartColour(100), 0x0000FFu);
    EXPECT_EQ(ChartColour(0), 0xEEEEEEu);
    EXPECT_EQ(ChartColour(59), 0x888888u);
    EXPECT_EQ(ChartColour(99), 0x000000u);
}
