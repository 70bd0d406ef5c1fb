#include "placemarks/PlacemarkGrid.h"
#include "platform/IniFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Two corner placemarks as the globe saves them, the second with its coordinates over three lines.
const std::vector<std::string> kCorners = {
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

TEST(PlacemarkGrid, ReadsTheCornersAndTheRange)
{
    const tPlacemarkFile file = ReadPlacemarkLines(kCorners);
    EXPECT_TRUE(file.isKml);
    ASSERT_EQ(file.placemarks.size(), 2u);
    EXPECT_DOUBLE_EQ(file.placemarks[1].latitude, 47.4);
    EXPECT_DOUBLE_EQ(file.placemarks[1].longitude, 11.2);
    EXPECT_EQ(file.eyeRange, 1500) << "halves go to the even neighbour";

    EXPECT_FALSE(ReadPlacemarkLines({"<html>", "<Placemark>", "</html>"}).isKml);
    const tPlacemarkFile unreadable = ReadPlacemarkLines(
        {"<kml>", "<Placemark>", "<Point>", "<coordinates>east,47.5,0</coordinates>", "</Point>", "</Placemark>", "</kml>"});
    EXPECT_TRUE(unreadable.placemarks.empty());
}

TEST(PlacemarkGrid, ThreeByThreeAroundTheRootImage)
{
    const tPlacemarkFile file = ReadPlacemarkLines(kCorners);
    const tRootImage root = RootImageOf(file.placemarks[0], file.placemarks[1]);
    const tGridGeometry grid = GridGeometryOf(root, 10);
    EXPECT_EQ(PatternReal(grid.rootLat), "47.45");
    EXPECT_EQ(PatternReal(grid.rootLon), "11.1");
    EXPECT_EQ(PatternReal(grid.deltaLat), "0.0900000000000013");
    EXPECT_EQ(PatternReal(grid.deltaLon), "0.179999999999999");
    EXPECT_GT(root.widthM, 14000); // 0.2° of longitude at 47.45° north: about 15 km
    EXPECT_LT(root.widthM, 16000);

    const tGridReach reach = Reach(1, 1, 1, 1);
    const std::vector<tGEPlacemark> calibration = CalibrationPlacemarks(grid, reach);
    EXPECT_EQ(KmlDegrees(calibration[0].latitude), "47.5850000");
    EXPECT_EQ(KmlDegrees(calibration[0].longitude), "10.8300000");

    const std::vector<std::string> kml = GridKmlLines(kCorners, "corners_grid.kml", grid, reach, file.eyeRange, calibration);
    std::string text;
    for (const std::string& line : kml)
        text += line + "\n";
    EXPECT_NE(text.find("\t<name>corners_grid.kml</name>"), std::string::npos);
    EXPECT_EQ(text.find("<name>A</name>"), std::string::npos) << "the loaded placemarks are replaced";
    EXPECT_NE(text.find("\t\t\t<name>1</name>\n\t\t\t<visibility>0</visibility>\n\t\t\t<LookAt>\n"
                        "\t\t\t\t<longitude>10.9200000</longitude>\n\t\t\t\t<latitude>47.5400000</latitude>\n"
                        "\t\t\t\t<range>1500</range>"),
              std::string::npos);
    EXPECT_NE(text.find("<coordinates>11.2800000,47.3600000,0</coordinates>"), std::string::npos) << "image 9";
    EXPECT_NE(text.find("<name>9</name>"), std::string::npos);
    EXPECT_NE(text.find("\t\t\t<name>P4</name>\n\t\t\t<visibility>1</visibility>"), std::string::npos);
    EXPECT_EQ(kml.front(), kCorners.front());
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
        std::string text;
        for (const std::string& line : GridKmlLines(kCorners, "g.kml", grid, c.reach, 0, {}))
            text += line + "\n";
        EXPECT_NE(text.find(c.first), std::string::npos) << c.first;
        EXPECT_NE(text.find(c.last), std::string::npos) << c.last;
    }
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
    WriteGridPattern(pattern, grid, Reach(0, 0, 0, 0), {});
    pattern.Save();
    const IniFile saved(path);
    EXPECT_EQ(saved.ReadInteger("Grid", "NumRows", 0), 1);
    EXPECT_EQ(saved.ReadInteger("Grid", "Overlapping", 0), 10);
    EXPECT_EQ(saved.ReadString("Grid", "DeltaLon", ""), "0.179999999999999");
    EXPECT_EQ(saved.ReadString("calibration", "P1lat", ""), "1.5");

    EXPECT_EQ(GridBaseName("alps.corners.kml"), "alps");
    EXPECT_EQ(GridPatternPath("/maps/marks", "alps", "/elsewhere/alps_grid.kml"), "/maps/marks/alps.pgp");
    EXPECT_EQ(GridPatternPath("", "alps", "/elsewhere/alps_grid.kml"), "/elsewhere/alps.pgp");
}
