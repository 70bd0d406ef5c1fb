/*
 * Tests reading placemark KML and writing grid files from it. ReadPlacemarkKml gives the
 * placemarks in file order, the eye range and the text's layout, and on malformed XML an error
 * with its line. RootImageOf and GridGeometryOf turn two corner placemarks into a root image and
 * the steps between grid images. CalibrationPlacemarks and GridKmlText then write the grid as KML
 * that keeps the input's text around the placemarks. WriteGridPattern stores the grid in an INI
 * pattern file and leaves keys it does not write untouched.
 */
#include "placemarks/PlacemarkGrid.h"
#include "platform/IniFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Two corner placemarks as the globe saves them, the second with its coordinates over three lines.
const std::vector<std::string> kCornerLines = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\">",
    "<Document>",
    "\t<name>corners.kml</name>",
    "\t<Style id=\"style\"></Style>",
    "\t<Placemark>",
    "\t\t<name>A</name>",
    "\t\t<LookAt>",
    "\t\t\t<range>1500.5</range>",
    "\t\t</LookAt>",
    "\t\t<Point>",
    "\t\t\t<coordinates>11.0,47.5,0</coordinates>",
    "\t\t</Point>",
    "\t</Placemark>",
    "\t<Placemark>",
    "\t\t<name>B</name>",
    "\t\t<Point>",
    "\t\t\t<coordinates>",
    "\t\t\t\t11.2,47.4,0",
    "\t\t\t</coordinates>",
    "\t\t</Point>",
    "\t</Placemark>",
    "</Document>",
    "</kml>",
};

// The end of line follows every line, the last included, so a joined text ends with eol.
std::string Joined(const std::vector<std::string>& lines, const char* eol = "\n")
{
    std::string text;
    for (const std::string& line : lines)
        text += line + eol;
    return text;
}

const std::string kCorners = Joined(kCornerLines);

// Only text followed by '\n' becomes a line, and '\r' stays in it. For example, "a\nb" gives just
// {"a"}.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t stop; (stop = text.find('\n', start)) != std::string::npos; start = stop + 1)
        lines.push_back(text.substr(start, stop - start));
    return lines;
}

// The input text supplies the layout, while the grid always comes from the corners 47.5/11.0 and
// 47.4/11.2.
std::string GridOf(const std::string& text, const std::string& name, const tGridReach& reach, int32_t range,
                   const std::vector<tGEPlacemark>& calibration)
{
    const tKmlFile kml = ReadPlacemarkKml(text);
    const tGridGeometry grid = GridGeometryOf(RootImageOf({"", 47.5, 11.0}, {"", 47.4, 11.2}), 10);
    return GridKmlText(text, kml.layout, name, grid, reach, range, calibration);
}

// The counts are rows above and below and columns left and right of the root image. Reach(1, 1, 1,
// 1) gives 3 x 3 = 9 images, Reach(1, 1, 2, 2) gives 4 x 4 = 16, and Reach(5, 5, 5, 5) gives 11 x
// 11 = 121.
tGridReach Reach(int top, int left, int right, int bottom)
{
    tGridReach reach;
    reach.topRows = top;
    reach.leftCols = left;
    reach.rightCols = right;
    reach.bottomRows = bottom;
    return reach;
}

} // namespace

TEST(PlacemarkGrid, ReadsTheCornersAndTheRangeWhateverTheLayout)
{
    // One tag a line with CR LF, everything on one line, and tags split inside across lines.
    std::string oneLine;
    for (const std::string& line : kCornerLines)
        oneLine += line;
    const std::string split = "<?xml version=\"1.0\"?><kml\n><Document><Placemark><LookAt><range\n>1500.5</range></LookAt>"
                              "<Point><coordinates>11.0,47.5,0</coordinates></Point></Placemark><kml:Placemark "
                              "xmlns:kml=\"x\"><Point\n><COORDINATES>11.2,47.4,0</COORDINATES></Point></kml:Placemark>"
                              "</Document></kml>";
    // The same two placemarks must come out of CR LF lines, a single line and tags broken inside.
    for (const std::string& text : {Joined(kCornerLines, "\r\n"), oneLine, split}) {
        const tKmlFile kml = ReadPlacemarkKml(text);
        EXPECT_TRUE(kml.xmlError.empty()) << kml.xmlError;
        EXPECT_TRUE(kml.content.isKml);
        ASSERT_EQ(kml.content.placemarks.size(), 2u) << text;
        EXPECT_DOUBLE_EQ(kml.content.placemarks[0].latitude, 47.5) << "file order";
        EXPECT_DOUBLE_EQ(kml.content.placemarks[1].latitude, 47.4);
        EXPECT_DOUBLE_EQ(kml.content.placemarks[1].longitude, 11.2);
        EXPECT_EQ(kml.content.eyeRange, 1500) << "halves go to the even neighbour";
    }
}

TEST(PlacemarkGrid, OnlyPointsOfPlacemarksInsideKmlCount)
{
    const struct {
        const char* name;
        const char* text;
        bool isKml;
        size_t placemarks;
    } cases[] = {
        {"no kml element", "<html><Placemark><Point><coordinates>1,2,0</coordinates></Point></Placemark></html>", false, 0},
        {"unreadable number", "<kml><Placemark><Point><coordinates>east,47.5,0</coordinates></Point></Placemark></kml>", true, 0},
        {"one comma only", "<kml><Placemark><Point><coordinates>11,47</coordinates></Point></Placemark></kml>", true, 0},
        {"outside a point", "<kml><Placemark><LineString><coordinates>11,47,0</coordinates></LineString></Placemark></kml>",
         true, 0},
        {"outside a placemark", "<kml><Point><coordinates>11,47,0</coordinates></Point></kml>", true, 0},
        {"a point a line", "<kml><Placemark><Point><coordinates>\n 11,47,0\n\n 12,48,0 \n</coordinates></Point></Placemark></kml>",
         true, 2},
    };
    // None of these texts is malformed: the count of points alone tells which placemarks count.
    for (const auto& c : cases) {
        const tKmlFile kml = ReadPlacemarkKml(c.text);
        EXPECT_TRUE(kml.xmlError.empty()) << c.name;
        EXPECT_EQ(kml.content.isKml, c.isKml) << c.name;
        EXPECT_EQ(kml.content.placemarks.size(), c.placemarks) << c.name;
    }
}

TEST(PlacemarkGrid, AMalformedFileNamesItsLine)
{
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"<kml>\n<Placemark>\n</kml>\n", 3},         // mismatched end tag
        {"<kml>\n<Placemark>\n<Point>\n", 4},          // ends inside an element
        {"<kml>\n<name>a & b</name>\n</kml>", 2},       // a bare ampersand
        {"", 1},                                         // no element at all
    };
    for (const auto& c : cases) {
        const tKmlFile kml = ReadPlacemarkKml(c.text);
        EXPECT_FALSE(kml.xmlError.empty()) << c.text;
        EXPECT_EQ(kml.errorLine, c.line) << c.text << kml.xmlError;
        EXPECT_TRUE(kml.content.placemarks.empty());
    }
}

TEST(PlacemarkGrid, ThreeByThreeAroundTheRootImage)
{
    const tPlacemarkFile file = ReadPlacemarkKml(kCorners).content;
    const tRootImage root = RootImageOf(file.placemarks[0], file.placemarks[1]);
    const tGridGeometry grid = GridGeometryOf(root, 10);
    // The root image lies midway between the corners: (47.5 + 47.4) / 2 = 47.45 and (11.0 + 11.2)
    // / 2 = 11.1.
    EXPECT_EQ(PatternReal(grid.rootLat), "47.45");
    EXPECT_EQ(PatternReal(grid.rootLon), "11.1");
    // The step is the corner span less the 10 % that the pattern file later stores as Overlapping:
    // 0.1 x 0.9 = 0.09 and 0.2 x 0.9 = 0.18. PatternReal keeps 15 significant digits, and with
    // them the floating error.
    EXPECT_EQ(PatternReal(grid.deltaLat), "0.0900000000000013");
    EXPECT_EQ(PatternReal(grid.deltaLon), "0.179999999999999");
    EXPECT_GT(root.widthM, 14000); // 0.2° of longitude at 47.45° north: about 15 km
    EXPECT_LT(root.widthM, 16000);

    const tGridReach reach = Reach(1, 1, 1, 1);
    const std::vector<tGEPlacemark> calibration = CalibrationPlacemarks(grid, reach);
    // The first calibration corner lies 1.5 steps out from the root: 47.45 + 1.5 x 0.09 = 47.585
    // and 11.1 - 1.5 x 0.18 = 10.83. KmlDegrees writes seven decimals.
    EXPECT_EQ(KmlDegrees(calibration[0].latitude), "47.5850000");
    EXPECT_EQ(KmlDegrees(calibration[0].longitude), "10.8300000");

    const std::string text = GridKmlText(kCorners, ReadPlacemarkKml(kCorners).layout, "corners_grid.kml", grid, reach,
                                         file.eyeRange, calibration);
    const std::vector<std::string> kml = Lines(text);
    EXPECT_NE(text.find("\t<name>corners_grid.kml</name>"), std::string::npos);
    EXPECT_EQ(text.find("<name>A</name>"), std::string::npos) << "the loaded placemarks are replaced";
    // Image 1 sits one step up and left of the root, at 47.45 + 0.09 = 47.54 and 11.1 - 0.18 =
    // 10.92. Its placemark is hidden, and its range is the eye range read from the corners file.
    EXPECT_NE(text.find("\t\t\t<name>1</name>\n\t\t\t<visibility>0</visibility>\n\t\t\t<LookAt>\n"
                        "\t\t\t\t<longitude>10.9200000</longitude>\n\t\t\t\t<latitude>47.5400000</latitude>\n"
                        "\t\t\t\t<range>1500</range>"),
              std::string::npos);
    // Image 9 sits one step down and right of the root, at 47.36 and 11.28.
    EXPECT_NE(text.find("<coordinates>11.2800000,47.3600000,0</coordinates>"), std::string::npos) << "image 9";
    EXPECT_NE(text.find("<name>9</name>"), std::string::npos);
    // Calibration placemarks are visible, unlike the image placemarks.
    EXPECT_NE(text.find("\t\t\t<name>P4</name>\n\t\t\t<visibility>1</visibility>"), std::string::npos);
    EXPECT_EQ(kml.front(), kCornerLines.front());
    EXPECT_EQ(kml[4], "\t<Style id=\"style\"></Style>") << "what lies before the first placemark stays";
    // The written placemarks start where the first loaded placemark stood, indented by two tabs.
    EXPECT_EQ(kml[5], "\t\t<Placemark>");
    EXPECT_EQ(kml[kml.size() - 2], "</Document>") << "the closing line of the document stays";
    EXPECT_EQ(kml.back(), "</kml>");
}

TEST(PlacemarkGrid, NamesHaveTheDigitsOfTheLargestNumber)
{
    const tGridGeometry grid = GridGeometryOf(RootImageOf({"", 47.5, 11.0}, {"", 47.4, 11.2}), 10);
    const struct {
        tGridReach reach;
        const char* first;
        const char* last;
    } cases[] = {{Reach(0, 0, 0, 0), "<name>1</name>", "<name>1</name>"},
                 {Reach(1, 1, 2, 2), "<name>01</name>", "<name>16</name>"},
                 {Reach(5, 5, 5, 5), "<name>001</name>", "<name>121</name>"}};
    for (const auto& c : cases) {
        // Names are padded with zeros to the width of the largest number: 1, 16 and 121 give
        // widths of one, two and three digits.
        const std::string text = GridKmlText(kCorners, ReadPlacemarkKml(kCorners).layout, "g.kml", grid, c.reach, 0, {});
        EXPECT_NE(text.find(c.first), std::string::npos) << c.first;
        EXPECT_NE(text.find(c.last), std::string::npos) << c.last;
    }
}

TEST(PlacemarkGrid, AGridFromAOneLineFileReadsBackAsTheGrid)
{
    std::string oneLine;
    for (const std::string& line : kCornerLines)
        oneLine += line;
    const std::string grid = GridOf(oneLine, "a&b_grid.kml", Reach(1, 1, 1, 1), 1500, {});
    // The file name is escaped in the name element, and the grid's placemarks get lines of their
    // own although the input had none.
    EXPECT_NE(grid.find("<name>a&amp;b_grid.kml</name>\t<Style id=\"style\"></Style>\t\n\t\t<Placemark>"), std::string::npos)
        << grid;
    EXPECT_NE(grid.find("\t\t</Placemark>\n</Document></kml>"), std::string::npos) << grid;
    const tKmlFile back = ReadPlacemarkKml(grid);
    EXPECT_TRUE(back.xmlError.empty()) << back.xmlError;
    // Reading the written grid back yields its nine image centres, from 47.54 down to 11.28 east.
    ASSERT_EQ(back.content.placemarks.size(), 9u);
    EXPECT_DOUBLE_EQ(back.content.placemarks[0].latitude, 47.54);
    EXPECT_DOUBLE_EQ(back.content.placemarks[8].longitude, 11.28);

    // A placemark in a folder: the folder's end and whatever follows the folder stay, CR LF throughout.
    const std::string folder = "<kml>\r\n<Document>\r\n<Folder>\r\n  <Placemark><Point><coordinates>11,47.5,0</coordinates>"
                               "</Point></Placemark>\r\n  <Placemark/>\r\n  </Folder>\r\n<Placemark/>\r\n</Document>\r\n</kml>\r\n";
    const std::string inFolder = GridOf(folder, "g.kml", Reach(0, 0, 0, 0), 0, {});
    // The CR LF of the input is used for the written lines. Everything after the last loaded
    // placemark, such as the folder's end and the empty placemark, is kept.
    EXPECT_NE(inFolder.find("<Folder>\r\n\t\t<Placemark>\r\n\t\t\t<name>1</name>\r\n"), std::string::npos) << inFolder;
    EXPECT_NE(inFolder.find("\t\t</Placemark>\r\n  </Folder>\r\n<Placemark/>\r\n</Document>"), std::string::npos) << inFolder;
}

TEST(PlacemarkGrid, ThePatternFileKeepsWhatItDoesNotWrite)
{
    TempFolder folder;
    const std::string path = folder.File("alps.pgp");
    {
        IniFile old(path);
        old.WriteString("calibration", "P1lat", "1.5");
        old.Save();
    }
    IniFile pattern(path);
    const tGridGeometry grid = GridGeometryOf(RootImageOf({"", 47.5, 11.0}, {"", 47.4, 11.2}), 10);
    // Reach(0, 0, 0, 0) is the root image alone, so the file stores NumRows 1.
    WriteGridPattern(pattern, grid, Reach(0, 0, 0, 0), {});
    pattern.Save();
    const IniFile saved(path);
    EXPECT_EQ(saved.ReadInteger("Grid", "NumRows", 0), 1);
    EXPECT_EQ(saved.ReadInteger("Grid", "Overlapping", 0), 10);
    EXPECT_EQ(saved.ReadString("Grid", "DeltaLon", ""), "0.179999999999999");
    EXPECT_EQ(saved.ReadString("calibration", "P1lat", ""), "1.5");

    // The base name drops both ".corners" and ".kml", not just the last extension.
    EXPECT_EQ(GridBaseName("alps.corners.kml"), "alps");
    EXPECT_EQ(GridPatternPath("/maps/marks", "alps", "/elsewhere/alps_grid.kml"), "/maps/marks/alps.pgp");
    // Without a folder, the pattern goes next to the grid KML.
    EXPECT_EQ(GridPatternPath("", "alps", "/elsewhere/alps_grid.kml"), "/elsewhere/alps.pgp");
}
