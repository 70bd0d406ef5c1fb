/*
 * Checks that calls which break a precondition in the matching and bitmap code stop the program
 * with a "precondition failed" message that names the condition, and that valid calls return
 * normally. A table pairs each wrong call with part of the expected message and runs each one as a
 * gtest death test. The row-bounds checks run only in builds that define KORVATH_LOOP_CHECKS;
 * other builds skip them.
 */
#include "imaging/Bitmap.h"
#include "matrix/BandDetail.h"
#include "matrix/Correlation.h"
#include "matrix/SelfSearch.h"
#include "platform/Contract.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A search host that ignores every callback, answers offers with 0 and shows no preview; it exists
// only so a SelfSearch can be constructed and die on its precondition.
struct NoHost : tSearchHost {
    void WindowExamined(const SelfSearch&) override {}
    void BestChanged(const SelfSearch&) override {}
    void Paused(const SelfSearch&) override {}
    int AskOffer(const std::vector<std::string>&, int) override { return 0; }
    bool ShowPreview(const SelfSearch&) override { return false; }
    void RequestClose() override {}
};

struct WrongCall {
    const char* name;
    std::function<void()> call;
    const char* condition; // part of the message the check prints
};

// Two 40 x 30 bitmaps that differ only in pixel format: halftone is the valid 8-bit input and
// colour is the 24-bit wrong one.
const Bitmap halftone(40, 30, tPixelFormat::pf8bit);
const Bitmap colour(40, 30, tPixelFormat::pf24bit);

} // namespace

// A call that breaks a precondition stops the program and names the condition, instead of
// computing a count from pixels of the wrong kind.
TEST(ContractTest, WrongCallsStopWithTheCondition)
{
    // The threadsafe style runs each death test in a freshly started copy of the test program, so
    // the static bitmaps are built again in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    NoHost host;
    // The wrong calls are: a 24-bit band or target half, planes of a 20-wide bitmap passed with
    // the 40-wide picture, a 10 x 10 disaccord picture, 24-bit search pictures, and a structure
    // rectangle whose right edge of 41 exceeds the 40-pixel width.
    const WrongCall cases[] = {
        {"24-bit band in the count", [] { CountHits(colour, halftone, {0, 0}, 1); }, "band.format"},
        {"24-bit target half in the count", [] { CountHits(halftone, colour, {0, 0}, 1); }, "targetHalf.format"},
        {"planes of another picture",
         [] {
             const Bitmap small(20, 30, tPixelFormat::pf8bit);
             const tColourPlanes planes = ColourPlanesOf(small);
             CountNearHits(halftone, planes, halftone, planes, {0, 0}, 1);
         },
         "PlanesOf"},
        {"disaccord picture not of band size",
         [] {
             Bitmap disaccord(10, 10, tPixelFormat::pf8bit);
             PaintDisaccord(halftone, halftone, {0, 0}, uint8_t{1}, 0, disaccord);
         },
         "disaccord.width"},
        {"24-bit search pictures", [&host] { SelfSearch(colour, halftone, tSearchArea{}, tSearchSettings{}, host); },
         "pf8bit"},
        {"structure outside the picture",
         [] { BandStructure(halftone, {0, 0, 41, 30}, MatchTable({})); }, "rect.right"},
    };
    // The condition is matched as a regular expression after "precondition failed: .*", so any
    // text may come before the named fragment.
    for (const WrongCall& c : cases)
        EXPECT_DEATH(c.call(), std::string("precondition failed: .*") + c.condition) << c.name;
}

TEST(ContractTest, RowOutsideTheBitmapStopsWhereLoopChecksAreOn)
{
#if defined(KORVATH_LOOP_CHECKS)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Row 30 is one past the last row of the 30-row bitmap, row -1 is before the first, and x 40
    // is one past the last column.
    EXPECT_DEATH(static_cast<void>(halftone.row(30)), "precondition failed: y >= 0 && y < height_");
    EXPECT_DEATH(static_cast<void>(halftone.row(-1)), "precondition failed");
    EXPECT_DEATH(static_cast<void>(halftone.pixelColour(40, 0)), "precondition failed");
#else
    GTEST_SKIP() << "built without KORVATH_LOOP_CHECKS";
#endif
}

TEST(ContractTest, RightCallsPass)
{
    // Counting the picture against itself at offset {0, 0}, with last argument 1, gives a hit for
    // each pixel: 40 * 30 = 1200.
    EXPECT_EQ(CountHits(halftone, halftone, {0, 0}, 1), 40 * 30);
    EXPECT_NE(halftone.row(29), nullptr);
}
