/*
 * Feeds ParseStitchArguments argument vectors and checks the tStitchArguments it fills. When
 * arguments stays empty, it checks that the error text contains a phrase naming the fault.
 * Matching a substring lets the wording grow around the phrase. The last test renders a small map
 * list through PositionsJson and looks for its fields and escapes.
 */
#include "cli/PositionsJson.h"
#include "cli/StitchArguments.h"

#include <gtest/gtest.h>

TEST(StitchArguments, AFullCommandLine)
{
    // One use of every option, so a single parse covers each field. --set repeats, and its pairs
    // keep command-line order.
    const tParsedArguments parsed = ParseStitchArguments({"/maps/a1.jpg", "--rows", "3", "--cols", "4", "--sequence", "columns",
                                                          "--order", "a1", "--settings", "k.ini", "--set", "stitch.overlap=4",
                                                          "--set", "stitch.spreadingTolerance=3", "--pixel-format", "24", "-o",
                                                          "out.png", "--quality", "80", "--positions", "p.json", "--quiet",
                                                          "--accept-ambiguous"});
    // ASSERT, not EXPECT, because the lines below dereference arguments.
    ASSERT_TRUE(parsed.arguments) << parsed.error;
    const tStitchArguments& a = *parsed.arguments;
    EXPECT_EQ(a.firstFile, "/maps/a1.jpg");
    EXPECT_EQ(a.rows, 3);
    EXPECT_EQ(a.cols, 4);
    EXPECT_EQ(a.sequence, 2);
    EXPECT_EQ(a.order, "a1");
    EXPECT_EQ(a.settingsFile, "k.ini");
    ASSERT_EQ(a.overrides.size(), 2u);
    EXPECT_EQ(a.overrides[1].first, "stitch.spreadingTolerance");
    EXPECT_EQ(a.overrides[1].second, "3");
    EXPECT_EQ(a.pixelFormat, 24);
    EXPECT_EQ(a.output, "out.png");
    EXPECT_EQ(a.quality, 80);
    EXPECT_EQ(a.positionsFile, "p.json");
    EXPECT_TRUE(a.quiet);
    EXPECT_TRUE(a.acceptAmbiguous);
    // Leaving out --accept-ambiguous leaves the flag false.
    EXPECT_FALSE(ParseStitchArguments({"a.jpg", "--rows", "1", "--cols", "2", "-o", "r.png"}).arguments->acceptAmbiguous);
}

TEST(StitchArguments, BadCommandLinesSayWhatIsWrong)
{
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Each case differs from a valid line in one point: a missing first file, --rows or -o; a
    // count out of range or not a number; a refused --order; a bad pixel format; a --set without a
    // section; a value-less option; two files; an unknown option.
    const Case cases[] = {
        {{"--rows", "2", "--cols", "2", "-o", "r.png"}, "first"},
        {{"a.jpg", "--cols", "2", "-o", "r.png"}, "--rows"},
        {{"a.jpg", "--rows", "2", "--cols", "2"}, "-o"},
        {{"a.jpg", "--rows", "0", "--cols", "2", "-o", "r.png"}, "1 to 999"},
        {{"a.jpg", "--rows", "2x", "--cols", "2", "-o", "r.png"}, "2x"},
        {{"a.jpg", "--rows", "2", "--cols", "2", "-o", "r.png", "--order", "b2"}, "b2"},
        {{"a.jpg", "--rows", "2", "--cols", "2", "-o", "r.png", "--pixel-format", "12"}, "8, 16 or 24"},
        {{"a.jpg", "--rows", "2", "--cols", "2", "-o", "r.png", "--set", "overlap=3"}, "SECTION.KEY=VALUE"},
        {{"a.jpg", "--rows", "2", "--cols", "2", "-o", "r.png", "--quality"}, "needs a value"},
        {{"a.jpg", "b.jpg", "--rows", "2", "--cols", "2", "-o", "r.png"}, "more than one"},
        {{"a.jpg", "--rows", "2", "--cols", "2", "-o", "r.png", "--frobnicate", "1"}, "unknown option"},
    };
    for (const Case& c : cases) {
        const tParsedArguments parsed = ParseStitchArguments(c.args);
        EXPECT_FALSE(parsed.arguments);
        EXPECT_NE(parsed.error.find(c.says), std::string::npos) << parsed.error;
    }
}

TEST(StitchArguments, CalibrationFormatsAndCorners)
{
    // Prefixes a valid 2 by 2 line, so each case lists only its extra options.
    const auto parse = [](std::vector<std::string> more) {
        std::vector<std::string> args = {"a1.jpg", "--rows", "2", "--cols", "2", "-o", "r.png"};
        args.insert(args.end(), more.begin(), more.end());
        return ParseStitchArguments(args);
    };
    // MAP and map count as one format, so three remain. Corners read north, west, south, east, and
    // accept a sign and an exponent: -3e-1 gives -0.3.
    const tParsedArguments good = parse({"--calibration", "tab,MAP,pgw,map", "--corners", "47.5,-11.25,-3e-1,12"});
    ASSERT_TRUE(good.arguments) << good.error;
    EXPECT_EQ(good.arguments->calibrationFormats, (std::vector<int>{7, 1, 6})) << "each format once, in the order given";
    EXPECT_DOUBLE_EQ(good.arguments->corners->west, -11.25);
    EXPECT_DOUBLE_EQ(good.arguments->corners->south, -0.3);
    // all expands to formats 1 to 8, and --pattern stands in for --corners.
    EXPECT_EQ(parse({"--calibration", "all", "--pattern", "g.pgp"}).arguments->calibrationFormats,
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    const tParsedArguments grid = ParseStitchArguments({"grid", "--pattern", "g.pgp", "-o", "r.jpg"});
    EXPECT_TRUE(grid.arguments) << "a pattern gives rows and columns: " << grid.error;

    struct Case {
        std::vector<std::string> more;
        const char* says;
    };
    // Corners must be four numbers, north above south and west below east, each within range.
    // Calibration and corners need each other, and corners exclude a pattern.
    const Case cases[] = {
        {{"--calibration", "map,ozi"}, "\"ozi\""},
        {{"--calibration", "map,"}, "\"\""},
        {{"--calibration", "map"}, "--calibration needs the corners"},
        {{"--corners", "47.5,11,47.4,11.2"}, "--corners needs --calibration"},
        {{"--calibration", "map", "--corners", "47.4,11,47.5,11.2"}, "north latitude 47.4 must lie north"},
        {{"--calibration", "map", "--corners", "47.5,11.2,47.4,11"}, "west longitude 11.2 must lie west"},
        {{"--calibration", "map", "--corners", "91,11,47.4,11.2"}, "north latitude 91 lies outside -90..90"},
        {{"--calibration", "map", "--corners", "47.5,11,47.4,180.5"}, "east longitude 180.5 lies outside"},
        {{"--calibration", "map", "--corners", "47.5,11E,47.4,11.2"}, "west longitude 11E is no number"},
        {{"--calibration", "map", "--corners", "47.5,nan,47.4,11.2"}, "nan is no number"},
        {{"--calibration", "map", "--corners", "47.5,11,47.4"}, "LAT_N,LON_W,LAT_S,LON_E"},
        {{"--calibration", "map", "--corners", "47.5,11,47.4,11.2", "--pattern", "g.pgp"}, "give one of them"},
    };
    for (const Case& c : cases) {
        const tParsedArguments parsed = parse(c.more);
        EXPECT_FALSE(parsed.arguments) << c.says;
        EXPECT_NE(parsed.error.find(c.says), std::string::npos) << parsed.error;
    }
}

TEST(PositionsJson, EveryMapWithItsPlaceAndEscapedNames)
{
    // RebuildMapList gives each map its 1-based row and column. The second map keeps these, since
    // only its name, offset and correlation are set.
    tMapList list;
    RebuildMapList(list, 1, 2);
    list.maps[0] = {};
    list.maps[0].row = 1;
    list.maps[0].col = 1;
    list.maps[0].name = "a\"1";
    list.maps[0].fileName = "C:\\maps\\a1.jpg";
    list.maps[0].correlation = 100;
    list.maps[1].name = "a2";
    list.maps[1].x = -7;
    list.maps[1].y = 3;
    list.maps[1].correlation = 93;
    const std::string json = PositionsJson(list);
    EXPECT_NE(json.find("\"rows\": 1"), std::string::npos);
    EXPECT_NE(json.find("\"cols\": 2"), std::string::npos);
    // The quote in the name and the backslashes in the path must appear escaped as \" and \\.
    EXPECT_NE(json.find("\"name\": \"a\\\"1\", \"file\": \"C:\\\\maps\\\\a1.jpg\""), std::string::npos) << json;
    // Keys come in a fixed order, and an unset file name is written as "".
    EXPECT_NE(json.find("{\"row\": 1, \"col\": 2, \"name\": \"a2\", \"file\": \"\", \"x\": -7, \"y\": 3, \"correlation\": 93}"),
              std::string::npos)
        << json;
}
