/*
 * Checks ParseTypedDegrees, which reads one latitude or longitude from decimal degrees with a
 * point or a comma, or from degrees, minutes and seconds with an optional hemisphere letter. Also
 * checks ReadTypedCorners, which reads four corners and names the first bad field or a corner that
 * repeats an earlier one.
 */
#include "viewer/TypedCorners.h"

#include <gtest/gtest.h>

TEST(TypedCorners, DecimalDegreesOrDegreesAndMinutesWithHemispheres)
{
    const struct {
        const char* text;
        bool latitude;
        std::optional<double> degrees;
    } cases[] = {
        {"47.5", true, 47.5},
        {" -47,25 ", true, -47.25},
        {"47 30", true, 47.5},
        {"47°30.6'", true, 47.51},
        {"47° 30,6′ N", true, 47.51},
        {"S 47 30", true, -47.5},
        {"47 30 36\"", true, 47.51},
        {"11.5E", false, 11.5},
        {"11 30 W", false, -11.5},
        {"11 30 O", false, 11.5},
        {"-180", false, -180.0},
        {"90", true, 90.0},
        // What no angle of its kind can be.
        {"", true, std::nullopt},
        {"north", true, std::nullopt},
        {"90.5", true, std::nullopt},
        {"180.1", false, std::nullopt},
        {"47 60", true, std::nullopt},
        {"47.5 30", true, std::nullopt},
        {"47 -30", true, std::nullopt},
        {"-47 N", true, std::nullopt},
        {"47 E", true, std::nullopt},
        {"11 N", false, std::nullopt},
        {"47 30 10 5", true, std::nullopt},
        {"N 47 S", true, std::nullopt},
    };
    for (const auto& c : cases) {
        // Minutes and seconds add as fractions, so 47 30 36 is 47 + 30/60 + 36/3600 = 47.51. A
        // letter for the other axis, a sign together with a letter, or a part out of range gives
        // no value.
        const std::optional<double> read = ParseTypedDegrees(c.text, c.latitude);
        ASSERT_EQ(read.has_value(), c.degrees.has_value()) << c.text;
        if (read)
            EXPECT_NEAR(*read, *c.degrees, 1e-9) << c.text;
    }
}

TEST(TypedCorners, TheFirstBadFieldOrARepeatedCornerIsNamed)
{
    tTypedCornerTexts texts = {{{"50", "10"}, {"50", "11"}, {"49", "10"}, {"49 N", "11 E"}}};
    tTypedCorners read = ReadTypedCorners(texts);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.corners[3].latitude, 49.0);
    EXPECT_EQ(read.corners[3].longitude, 11.0);

    texts[2][1] = "10 61";
    texts[3][0] = "x";
    // Corner 2's longitude and corner 3's latitude are both bad; only the first, corner 2 field 1,
    // is reported.
    read = ReadTypedCorners(texts);
    EXPECT_EQ(read.badCorner, 2);
    EXPECT_EQ(read.badField, 1);

    texts[2][1] = "10";
    texts[3] = {"50", "10"};
    read = ReadTypedCorners(texts);
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.badCorner, 3);
    EXPECT_EQ(read.sameAsCorner, 0);
}
