/*
 * Checks the text-to-number and number-to-text helpers: ParseNumber, ParseLonLat, ParseRounded and
 * FormatDistance. Each test runs a table of inputs through one call and checks both the returned
 * flag and what the call wrote. The preset values show what a failed call leaves behind.
 * ParseNumber and ParseRounded write zero when they fail. ParseLonLat leaves the point as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "imaging/NumberText.h"

namespace {

TEST(NumberTextTest, ParseNumberReadsBothSeparators)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Either "." or "," may separate the decimals. An exponent is accepted only on a number
    // without a fraction, so "1e3" passes and "1.5e3" fails. A leading blank is skipped, but a
    // trailing one fails. Digits past the seventh decimal are cut off, not rounded.
    const Case cases[] = {
        {"12.5", true, 12.5},
        {"12,5", true, 12.5},
        {"-3.25", true, -3.25},
        {"-0.5", true, -0.5}, // the sign of a zero integer part still counts
        {"-0,75", true, -0.75},
        {"+2.5", true, 2.5},
        {"7", true, 7.0},
        {"1e3", true, 1000.0},
        {"-4E-2", true, -0.04},
        {"12.", true, 12.0},
        {" 47.25", true, 47.25},
        {"0.123456789", true, 0.1234567},
        {"1.1234567x9", true, 1.1234567}, // nothing after the 7th decimal is looked at
        {".5", false, 0.0},
        {"-.5", false, 0.0},
        {"1.5e3", false, 0.0},
        {"1,5e3", false, 0.0},
        {"1.2.3", false, 0.0},
        {"1,234.5", false, 0.0}, // "." wins, so "1,234" is the integer part
        {"1.5 ", false, 0.0},
        {"", false, 0.0},
        {"abc", false, 0.0},
        {"12x", false, 0.0},
        {"7 ", false, 0.0},
        {"+-1", false, 0.0},
        {"inf", false, 0.0},
        {"nan", false, 0.0},
        {"1e400", false, 0.0},
    };
    for (const Case& c : cases) {
        // The value starts at 99.0, so a failing case that expects 0.0 shows that ParseNumber
        // overwrites the value even when it returns false.
        double value = 99.0;
        EXPECT_EQ(ParseNumber(c.text, value), c.ok) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.text << '"';
    }

    // EXPECT_DOUBLE_EQ counts -0.0 and 0.0 as equal, so the sign of a parsed negative zero is
    // checked separately with signbit.
    double negativeZero = 1.0;
    ASSERT_TRUE(ParseNumber("-0.0", negativeZero));
    EXPECT_TRUE(std::signbit(negativeZero));
}

TEST(NumberTextTest, ParseLonLatReadsLongitudeFirstAndStoresLatitudeFirst)
{
    struct Case {
        const char* text;
        bool ok;
        double latitude;
        double longitude;
    };
    // The text is longitude, latitude, then a third field. Anything after the third field is
    // ignored. A blank after a comma is allowed because ParseNumber skips leading blanks. With
    // only one comma the parse fails.
    const Case cases[] = {
        {"8.5,47.25,0", true, 47.25, 8.5},
        {"-122.0843,37.4220,12,junk", true, 37.422, -122.0843},
        {"8.5, 47.25, 0", true, 47.25, 8.5},
        {"8.5,47.25", false, 1.0, 2.0}, // one comma
        {"8.5,,0", false, 1.0, 2.0},
        {"x,47.25,0", false, 1.0, 2.0},
        {"8.5,47.25x,0", false, 1.0, 2.0},
    };
    for (const Case& c : cases) {
        // The point is preset to {1.0, 2.0}, so failing cases that expect those numbers show that
        // a rejected line leaves the point unchanged, even when the longitude was readable.
        tLatLon point{1.0, 2.0};
        EXPECT_EQ(ParseLonLat(c.text, point), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(point.latitude, c.latitude) << c.text;
        EXPECT_DOUBLE_EQ(point.longitude, c.longitude) << c.text;
    }
}

TEST(NumberTextTest, ParseRoundedRoundsHalvesToEven)
{
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. The accepted range
    // is exactly int32. -2147483648.4 rounds to -2^31 and passes, while 2147483647.5 rounds to
    // 2^31 and fails. The minimum is written as -2147483647 - 1 because the literal 2147483648
    // does not fit in int.
    const Case cases[] = {
        {"2.5", true, 2},
        {"3.5", true, 4},
        {"-2.5", true, -2},
        {"-3,5", true, -4},
        {"0.5", true, 0},
        {"2.4999999", true, 2},
        {"2.6", true, 3},
        {"-2.6", true, -3},
        {"1000", true, 1000},
        {"2147483647", true, 2147483647},
        {"-2147483648.4", true, -2147483647 - 1},
        {"2147483647.5", false, 0}, // rounds to 2^31
        {"3e9", false, 0},
        {"x", false, 0},
    };
    for (const Case& c : cases) {
        int32_t value = 99;
        EXPECT_EQ(ParseRounded(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(NumberTextTest, FormatDistanceChoosesUnitAndDecimals)
{
    struct Case {
        int32_t meters;
        bool metric;
        bool largeUnit;
        bool withUnit;
        const char* expected;
    };
    // The large unit prints three decimals (km, or mi via 1609.344). The small unit prints a whole
    // number (m, or "f" via 3.28084). withUnit false drops the suffix. The last case gives
    // 2147483647 * 3.28084 = 7045550248.42, which is beyond int32, so the conversion cannot be
    // done in 32-bit integers.
    const Case cases[] = {
        {1500, true, true, true, "1.500 km"},
        {1500, true, false, true, "1500 m"},
        {1500, false, true, true, "0.932 mi"}, // 1500 / 1609.344 = 0.93206
        {1500, false, false, true, "4921 f"},  // 1500 * 3.28084 = 4921.26
        {1500, true, true, false, "1.500"},
        {1500, false, false, false, "4921"},
        {1609, false, true, true, "1.000 mi"}, // 0.99979 rounds up
        {-2500, true, true, true, "-2.500 km"},
        {0, true, false, true, "0 m"},
        {2147483647, false, false, true, "7045550248 f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDistance(c.meters, c.metric, c.largeUnit, c.withUnit), c.expected)
            << c.meters << (c.metric ? " metric" : " imperial") << (c.largeUnit ? " large" : " small");
}

} // namespace
