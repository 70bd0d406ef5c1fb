/*
 * Checks the calibration model and the writers of calibration files for map images. A model fitted
 * to geo points (pixel x, y, latitude, longitude) picks linear latitude/longitude or spherical
 * Mercator. Format numbers 1 to 8 each turn a tMapCalibration into one or more named texts, and 9
 * is refused. SaveMapFiles writes the image and its texts together, so that a cancel or a failure
 * leaves the folder as it was. Three fixture maps drive most checks: a linear 1000 x 800 map, a
 * four-corner south-western map and a Mercator capture. Where gdalinfo is installed, GDAL reads
 * the written files back and compares them with the model.
 */
#include "viewer/CalibrationFiles.h"

#include "imaging/Bitmap.h"
#include "imaging/ImageFiles.h"
#include "platform/KorvathError.h"
#include "platform/WorkCancelled.h"
#include "viewer/CalibrationPoints.h"

#include "GdalTools.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The reference map: map.jpg, 1000 x 800 pixels, 50..49 north and 10..11 east, linear in latitude
// and longitude (0.001 degrees per pixel across, 0.00125 down). Points in the program's numbering:
// corners 1..4, edge midpoints 5..8, centre 9.
tMapCalibration LinearMap(const std::string& image = "map.jpg")
{
    // Points are {x, y, latitude, longitude}, with pixels counted from the top-left corner, so
    // latitude falls as y grows.
    return {image,
            1000,
            800,
            {{0, 0, 50, 10},
             {1000, 0, 50, 11},
             {0, 800, 49, 10},
             {1000, 800, 49, 11},
             {500, 0, 50, 10.5},
             {500, 800, 49, 10.5},
             {0, 400, 49.5, 10},
             {1000, 400, 49.5, 11},
             {500, 400, 49.5, 10.5}}};
}

// Four corners in the southern and western hemispheres, -33.5..-34 and -70.25..-70: signs and
// hemisphere letters.
tMapCalibration SouthWestMap()
{
    // Steps per pixel: 0.25 degrees over 500 pixels across is 0.0005, and 0.5 over 400 pixels down
    // is 0.00125.
    return {"sw.png", 500, 400, {{0, 0, -33.5, -70.25}, {500, 0, -33.5, -70}, {0, 400, -34, -70.25}, {500, 400, -34, -70}}};
}

// A capture of spherical Mercator: 10..20 east over 1000 pixels, 50 north at the top, the same
// metres per pixel down as across, 800 pixels high. Its rows of latitude are far enough from linear
// (several pixels at the middle row) for the projection to show.
double MercatorMetresPerPixel()
{
    // Metres per pixel across: the easting span from 10 to 20 degrees divided by 1000 pixels. The
    // same value serves for rows, so pixels are square in projected metres.
    return (MercatorEasting(20) - MercatorEasting(10)) / 1000;
}
double MercatorLatitudeOfRow(int y)
{
    // Row y lies y pixels of metres below the northing of 50 north, converted back to latitude, so
    // rows are evenly spaced in metres and not in degrees.
    return MercatorLatitude(MercatorNorthing(50) - y * MercatorMetresPerPixel());
}
tMapCalibration MercatorMap(const std::string& image = "merc.jpg")
{
    tMapCalibration map{image, 1000, 800, {}};
    // In the program's numbering: corners, edge midpoints, centre.
    const int places[9][2] = {{0, 0}, {1000, 0}, {0, 800}, {1000, 800}, {500, 0}, {500, 800}, {0, 400}, {1000, 400}, {500, 400}};
    for (const auto& place : places)
        map.points.push_back({place[0], place[1], MercatorLatitudeOfRow(place[1]), 10 + place[0] / 100.0});
    return map;
}

// Puts a CR before each LF, the line ends that every expected text except .geo is written with.
std::string CrLf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string Text(int format, const tMapCalibration& map, tGraphicFormat imageFormat = tGraphicFormat::Jpg)
{
    // Returns the text of the first file of a single format, or an empty string when the format
    // gives no file.
    const auto files = CalibrationFiles(format, imageFormat, map);
    return files.empty() ? std::string() : files.front().text;
}

std::string Line(const std::string& text, const std::string& start)
{
    const size_t at = text.find(start);
    if (at == std::string::npos)
        return {};
    // Returns the text from the first occurrence of start up to its line end, without the line
    // end; an absent start gives an empty string.
    return text.substr(at, text.find_first_of("\r\n", at) - at);
}

} // namespace

// --- the model behind every file -----------------------------------------------------------------

TEST(CalibrationModel, ChoosesTheProjectionThePointsFollow)
{
    tMapCalibration bent = LinearMap();
    // points[8] is the centre (500, 400), point 9 in the program's numbering.
    bent.points[8].x += 3; // the centre three pixels off: no linear model holds it
    const struct {
        const char* name;
        tMapCalibration map;
        tCalibProjection projection;
        bool linear;
    } rows[] = {
        {"nine points, linear", LinearMap(), tCalibProjection::LatLon, true},
        {"four corners", SouthWestMap(), tCalibProjection::LatLon, true},
        {"mercator capture", MercatorMap(), tCalibProjection::Mercator, true},
        {"bent", bent, tCalibProjection::LatLon, false},
    };
    for (const auto& row : rows) {
        const tCalibrationModel model(row.map.points);
        EXPECT_EQ(model.projection(), row.projection) << row.name;
        EXPECT_EQ(model.linear(), row.linear) << row.name;
        // A model that is not linear is checked only for its projection; a linear one must
        // reproduce every input point to within 1e-9.
        if (!row.linear)
            continue;
        for (const tGeoPoint& p : row.map.points) {
            EXPECT_NEAR(model.LatitudeAt(p.x, p.y), p.latitude, 1e-9) << row.name << " " << p.x << "," << p.y;
            EXPECT_NEAR(model.LongitudeAt(p.x, p.y), p.longitude, 1e-9) << row.name << " " << p.x << "," << p.y;
        }
    }
}

TEST(CalibrationModel, MercatorRowsAreNotLinearInLatitude)
{
    // Between the points the model follows Mercator, not the straight line between the latitudes
    // of the top and bottom rows (which misses the middle row by more than two pixels here).
    const tCalibrationModel model(MercatorMap().points);
    // straight is the latitude a line between the top and bottom rows would give the middle row;
    // the assertion shows it is more than 0.02 degrees off, so the checks that follow can tell the
    // two models apart.
    const double straight = (MercatorLatitudeOfRow(0) + MercatorLatitudeOfRow(800)) / 2;
    ASSERT_GT(std::abs(straight - MercatorLatitudeOfRow(400)), 0.02);
    EXPECT_NEAR(model.LatitudeAt(0, 200), MercatorLatitudeOfRow(200), 1e-9);
    EXPECT_NEAR(model.LatitudeAt(700, 400), MercatorLatitudeOfRow(400), 1e-9);
    // x = 250 gives 10 + 250 / 100 = 12.5, on any row.
    EXPECT_NEAR(model.LongitudeAt(250, 600), 12.5, 1e-9);
}

TEST(CalibrationModel, RefusesPointsThatDescribeNoArea)
{
    const struct {
        const char* name;
        std::vector<tGeoPoint> points;
    } rows[] = {
        {"two points", {{0, 0, 50, 10}, {1000, 800, 49, 11}}},
        {"pixels on one line", {{0, 0, 50, 10}, {500, 400, 49.5, 10.5}, {1000, 800, 49, 11}}},
        {"one coordinate for all", {{0, 0, 50, 10}, {1000, 0, 50, 10}, {0, 800, 50, 10}}},
        {"latitude beyond the pole", {{0, 0, 91, 10}, {1000, 0, 91, 11}, {0, 800, 89, 10}}},
    };
    // Each set must throw: only two points, collinear pixels, one coordinate for every pixel, or a
    // latitude over 90.
    for (const auto& row : rows)
        EXPECT_THROW(tCalibrationModel{row.points}, KorvathError) << row.name;
}

// --- the texts ---------------------------------------------------------------------------------

TEST(CalibrationTexts, OziExplorerMap)
{
    // Decimal degrees become whole degrees and minutes with six decimals, so 10.5 is 10 and
    // 30.000000.
    std::string expected = "OziExplorer Map Data File Version 2.2\n"
                           "map\n"
                           "map.jpg\n"
                           "1 ,Map Code,\n"
                           "WGS 84,WGS 84,   0.0000,   0.0000,WGS 84\n"
                           "Reserved 1\n"
                           "Reserved 2\n"
                           "Magnetic Variation,,,E\n"
                           "Map Projection,Latitude/Longitude,PolyCal,No,AutoCalOnly,No,BSBUseWPX,No\n"
                           "Point01,xy,    0,    0,in, deg,  50,  0.000000,N,  10,  0.000000,E, grid,   ,           ,           ,N\n"
                           "Point02,xy, 1000,    0,in, deg,  50,  0.000000,N,  11,  0.000000,E, grid,   ,           ,           ,N\n"
                           "Point03,xy,    0,  800,in, deg,  49,  0.000000,N,  10,  0.000000,E, grid,   ,           ,           ,N\n"
                           "Point04,xy, 1000,  800,in, deg,  49,  0.000000,N,  11,  0.000000,E, grid,   ,           ,           ,N\n"
                           "Point05,xy,  500,    0,in, deg,  50,  0.000000,N,  10, 30.000000,E, grid,   ,           ,           ,N\n"
                           "Point06,xy,  500,  800,in, deg,  49,  0.000000,N,  10, 30.000000,E, grid,   ,           ,           ,N\n"
                           "Point07,xy,    0,  400,in, deg,  49, 30.000000,N,  10,  0.000000,E, grid,   ,           ,           ,N\n"
                           "Point08,xy, 1000,  400,in, deg,  49, 30.000000,N,  11,  0.000000,E, grid,   ,           ,           ,N\n"
                           "Point09,xy,  500,  400,in, deg,  49, 30.000000,N,  10, 30.000000,E, grid,   ,           ,           ,N\n";
    // Slots 10 to 30 are written with blank values and the letters N and W, so the file always has
    // 30 point lines.
    for (int k = 10; k <= 30; ++k)
        expected += "Point" + std::to_string(k)
            + ",xy,     ,     ,in, deg,    ,          ,N,    ,          ,W, grid,   ,           ,           ,N\n";
    // The moving-map corners go clockwise from top left (input corners 1, 2, 4, 3), with longitude
    // before latitude.
    expected += "Projection Setup,,,,,,,,,,\n"
                "Map Feature = MF ; Map Comment = MC     These follow if they exist\n"
                "Track File = TF      These follow if they exist\n"
                "Moving Map Parameters = MM?    These follow if they exist\n"
                "MM0,Yes\n"
                "MMPNUM,4\n"
                "MMPXY,1,0,0\n"
                "MMPXY,2,1000,0\n"
                "MMPXY,3,1000,800\n"
                "MMPXY,4,0,800\n"
                "MMPLL,1,  10.000000,  50.000000\n"
                "MMPLL,2,  11.000000,  50.000000\n"
                "MMPLL,3,  11.000000,  49.000000\n"
                "MMPLL,4,  10.000000,  49.000000\n"
                "MM1B,72.296226\n"
                "MOP,Map Open Position,0,0\n"
                "IWH,Map Image Width/Height,1000,800\n";
    EXPECT_EQ(Text(1, LinearMap()), CrLf(expected));

    // Signs go into the hemisphere letters, the moving-map corners stay signed; minutes that round
    // up to 60 carry into the degrees.
    tMapCalibration sw = SouthWestMap();
    // -70.2499999999 is 70 degrees and 14.999999994 minutes, which rounds to 15.000000 with six
    // decimals.
    sw.points[0].longitude = -70.2499999999;
    const std::string text = Text(1, sw);
    EXPECT_EQ(Line(text, "Point01"), "Point01,xy,    0,    0,in, deg,  33, 30.000000,S,  70, 15.000000,W, grid,   ,           ,           ,N");
    EXPECT_EQ(Line(text, "Point04"), "Point04,xy,  500,  400,in, deg,  34,  0.000000,S,  70,  0.000000,W, grid,   ,           ,           ,N");
    EXPECT_EQ(Line(text, "MMPLL,3"), "MMPLL,3, -70.000000, -34.000000");
    tMapCalibration carry = LinearMap();
    // 49.99999999999 gives 59.9999999994 minutes, which rounds to 60.000000 and must carry to 50
    // degrees and 0 minutes, exactly as the value 50 does.
    carry.points[0].latitude = 49.99999999999;
    EXPECT_EQ(Line(Text(1, carry), "Point01"), Line(Text(1, LinearMap()), "Point01"));

    EXPECT_EQ(Line(Text(1, MercatorMap()), "Map Projection"), "Map Projection,Mercator,PolyCal,No,AutoCalOnly,No,BSBUseWPX,No");
}

TEST(CalibrationTexts, TouratechQv)
{
    std::string expected = "; Calibration File for QV Map\n"
                           "; generated by Korvath 2.53\n"
                           "name = 10 = map.jpg\n"
                           "fname = 10 = map.jpg\n"
                           "nord = 6 =  50.000000\n"
                           "sued = 6 =  49.000000\n"
                           "ost = 6 =  11.000000\n"
                           "west = 6 =  10.000000\n"
                           "scale_area = 6 =  1.250000e-006\n"
                           "map_w = 4 =  1000\n"
                           "map_h = 4 =  800\n"
                           "proj_mode = 10 = frei\n"
                           "datum1 = 10 = WGS 84# 6378137# 298.257223563# 0# 0# 0#\n";
    const tMapCalibration map = LinearMap();
    // The pixel lines for all nine points come first, as integers from std::to_string, and the
    // coordinate lines follow.
    for (size_t k = 0; k < map.points.size(); ++k)
        expected += "c" + std::to_string(k + 1) + "_x = 7 =  " + std::to_string(map.points[k].x) + "\n" + "c" + std::to_string(k + 1)
            + "_y = 7 =  " + std::to_string(map.points[k].y) + "\n";
    expected += "c1_lat = 7 =  50.000000\nc1_lon = 7 =  10.000000\n"
                "c2_lat = 7 =  50.000000\nc2_lon = 7 =  11.000000\n"
                "c3_lat = 7 =  49.000000\nc3_lon = 7 =  10.000000\n"
                "c4_lat = 7 =  49.000000\nc4_lon = 7 =  11.000000\n"
                "c5_lat = 7 =  50.000000\nc5_lon = 7 =  10.500000\n"
                "c6_lat = 7 =  49.000000\nc6_lon = 7 =  10.500000\n"
                "c7_lat = 7 =  49.500000\nc7_lon = 7 =  10.000000\n"
                "c8_lat = 7 =  49.500000\nc8_lon = 7 =  11.000000\n"
                "c9_lat = 7 =  49.500000\nc9_lon = 7 =  10.500000\n";
    // The .cal name is the image name with its dot turned into an underscore.
    const auto files = CalibrationFiles(2, tGraphicFormat::Jpg, map);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].fileName, "map_jpg.cal");
    EXPECT_EQ(files[0].text, CrLf(expected));

    const std::string sw = Text(2, SouthWestMap());
    // scale_area is the product of the degree steps across and down: 0.001 x 0.00125 = 1.25e-6 for
    // the linear map and 0.0005 x 0.00125 = 6.25e-7 here, written with three exponent digits.
    for (const char* line : {"nord = 6 =  -33.500000", "sued = 6 =  -34.000000", "ost = 6 =  -70.000000", "west = 6 =  -70.250000",
                             "scale_area = 6 =  6.250000e-007", "c4_lon = 7 =  -70.000000"})
        EXPECT_EQ(Line(sw, line), line);
    const std::string merc = Text(2, MercatorMap());
    EXPECT_EQ(Line(merc, "proj_mode"), "proj_mode = 10 = proj");
    EXPECT_EQ(Line(merc, "projparams"), "projparams = 10 = proj=merc");
}

TEST(CalibrationTexts, SmallerFormats)
{
    const struct {
        int format;
        tMapCalibration map;
        int graphicFormatIndex;
        const char* fileName;
        std::string text;
    } rows[] = {
        {3, LinearMap(), 1, "map.geo",
         // The .geo file alone keeps LF line ends.
         "FILENAME\tmap.jpg\n#\t\tX\tY\tLong\t\tLat\nTIEPOINT\t0\t0\t10.000000\t50.000000\n"
         "TIEPOINT\t1000\t800\t11.000000\t49.000000\nIMAGESIZE\t1000\t800\n"},
        {4, LinearMap(), 1, "map.gmw",
         CrLf("GLOBAL_MAPPER_SCRIPT VERSION=1.00\nUNLOAD_ALL\nLOAD_PROJECTION PROJ=\"EPSG:4326\"\n"
              "IMPORT FILENAME=\"map.jpg\" TYPE=AUTO\n")},
        {5, LinearMap(), 1, "map.jpr",
         CrLf("// calibration for map.jpg\nnm=map\nit=jpg\ndm=WGS84\npr=Latitude/Longitude\n"
              "rp1=50.00000000,10.00000000,0,0\nrp2=50.00000000,11.00000000,1000,0\n"
              "rp3=49.00000000,10.00000000,0,800\nrp4=49.00000000,11.00000000,1000,800\n"
              "rp5=50.00000000,10.50000000,500,0\nrp6=49.00000000,10.50000000,500,800\n"
              "rp7=49.50000000,10.00000000,0,400\nrp8=49.50000000,11.00000000,1000,400\n"
              "rp9=49.50000000,10.50000000,500,400\n")},
        {5, SouthWestMap(), 2, "sw.jpr",
         CrLf("// calibration for sw.png\nnm=sw\nit=png\ndm=WGS84\npr=Latitude/Longitude\n"
              "rp1=-33.50000000,-70.25000000,0,0\nrp2=-33.50000000,-70.00000000,500,0\n"
              "rp3=-34.00000000,-70.25000000,0,400\nrp4=-34.00000000,-70.00000000,500,400\n")},
        // The centre of the top-left pixel: half a pixel in from the corner.
        {6, LinearMap(), 1, "map.jgw",
         CrLf("0.0010000000\n0.0000000000\n0.0000000000\n-0.0012500000\n10.0005000000\n49.9993750000\n")},
        {7, LinearMap(), 1, "map.tab",
         CrLf("!table\n!version 300\n!charset WindowsLatin1\n\nDefinition Table\n  File \"map.jpg\"\n  Type \"RASTER\"\n"
              "  (10.00000000,50.00000000) (0,0) Label \"Pt 1\",\n  (11.00000000,50.00000000) (1000,0) Label \"Pt 2\",\n"
              "  (10.00000000,49.00000000) (0,800) Label \"Pt 3\",\n  (11.00000000,49.00000000) (1000,800) Label \"Pt 4\",\n"
              "  (10.50000000,50.00000000) (500,0) Label \"Pt 5\",\n  (10.50000000,49.00000000) (500,800) Label \"Pt 6\",\n"
              "  (10.00000000,49.50000000) (0,400) Label \"Pt 7\",\n  (11.00000000,49.50000000) (1000,400) Label \"Pt 8\",\n"
              "  (10.50000000,49.50000000) (500,400) Label \"Pt 9\"\n"
              "  CoordSys Earth Projection 1, 104\n  Units \"degree\"\n")},
        {8, SouthWestMap(), 2, "sw.mcx",
         CrLf("; GPSdash2 map calibration written by Korvath 2.53\n"
              "; P<k> = pixel x, pixel y (image corner coordinates), latitude, longitude (degrees, WGS 84)\n"
              "IMAGE=sw.png\nWIDTH=500\nHEIGHT=400\nDATUM=WGS84\nPROJECTION=Latitude/Longitude\nPOINTS=4\n"
              "P1=0,0,-33.50000000,-70.25000000\nP2=500,0,-33.50000000,-70.00000000\n"
              "P3=0,400,-34.00000000,-70.25000000\nP4=500,400,-34.00000000,-70.00000000\n")},
    };
    for (const auto& row : rows) {
        // Index 1 gives jpg names and index 2 gives png names. In the .jgw row, 10.0005 and
        // 49.999375 are 10 + 0.001 / 2 and 50 - 0.00125 / 2, the centre of the top-left pixel.
        const auto files = CalibrationFiles(row.format, static_cast<tGraphicFormat>(row.graphicFormatIndex), row.map);
        ASSERT_FALSE(files.empty()) << row.fileName;
        EXPECT_EQ(files[0].fileName, row.fileName);
        EXPECT_EQ(files[0].text, row.text) << row.fileName;
    }
}

TEST(CalibrationTexts, MercatorMapsSpeakMercatorEverywhere)
{
    const tMapCalibration map = MercatorMap();
    const std::string tab = Text(7, map);
    // In the .tab the Mercator map uses a projected coordinate system with its points in metres.
    EXPECT_EQ(Line(tab, "  CoordSys"), "  CoordSys Earth Projection 10, 157, \"m\", 0");
    // The top-left corner in metres of spherical Mercator.
    EXPECT_EQ(Line(tab, "  (1113194"), "  (1113194.9079,6446275.8410) (0,0) Label \"Pt 1\",");
    EXPECT_EQ(Line(Text(5, map), "pr="), "pr=Mercator");
    EXPECT_EQ(Line(Text(8, map), "PROJECTION="), "PROJECTION=Mercator");
    EXPECT_EQ(Line(Text(4, map), "LOAD_PROJECTION"), "LOAD_PROJECTION PROJ=\"EPSG:3857\"");
    const auto world = CalibrationFiles(6, tGraphicFormat::Jpg, map);
    ASSERT_EQ(world.size(), 2u);
    // A Mercator world file comes with a second file, its .prj, which names
    // Mercator_Auxiliary_Sphere.
    EXPECT_NE(world[1].text.find("Mercator_Auxiliary_Sphere"), std::string::npos);
    // The pixel size in metres, and the bent-down edge rows did not leak into a rotation.
    EXPECT_EQ(world[0].text.substr(0, world[0].text.find('\r')), "1113.1949079327");
    EXPECT_EQ(world[0].text.substr(world[0].text.find('\n') + 1, 14), "0.0000000000\r\n");
}

TEST(CalibrationFiles, NamesAndSets)
{
    // With two dots in the image name, most formats replace only the last extension, while .cal
    // joins all the parts with underscores.
    const tMapCalibration map = LinearMap("tour.x.png");
    const struct {
        std::vector<int> formats;
        int graphicFormatIndex;
        std::vector<std::string> names;
    } rows[] = {
        {{1}, 2, {"tour.x.map"}},
        {{2}, 2, {"tour_x_png.cal"}},
        {{6}, 0, {"tour.x.bpw", "tour.x.prj"}},
        {{6}, 1, {"tour.x.jgw", "tour.x.prj"}},
        {{6}, 2, {"tour.x.pgw", "tour.x.prj"}},
        {{6}, 3, {"tour.x.tfw", "tour.x.prj"}},
        // Global Mapper brings the world file; asked for both, it is written once.
        {{4, 6}, 1, {"tour.x.gmw", "tour.x.jgw", "tour.x.prj"}},
        {{1, 2, 3, 4, 5, 6, 7, 8}, 3,
         {"tour.x.map", "tour_x_png.cal", "tour.x.geo", "tour.x.gmw", "tour.x.tfw", "tour.x.prj", "tour.x.jpr", "tour.x.tab", "tour.x.mcx"}},
    };
    // For {4, 6} the world file and .prj are listed once, after the .gmw. In the full set they
    // also follow the .gmw, before the .jpr.
    for (const auto& row : rows) {
        std::vector<std::string> names;
        for (const tOutputFile& file : CalibrationFileSet(row.formats, static_cast<tGraphicFormat>(row.graphicFormatIndex), map))
            names.push_back(file.fileName);
        EXPECT_EQ(names, row.names);
    }
    // Format 9 is refused with an error.
    EXPECT_THROW(CalibrationFiles(9, tGraphicFormat::Jpg, map), KorvathError);
}

TEST(CalibrationFiles, TakesTheMapsPointsThatArePlaced)
{
    // Point 3 has coordinates but kUnplacedPixel pixels, and point 9 is kCalibNotSet. Only points
    // 1, 2 and 4 are taken, kCalibGiven and kCalibSet alike, in that order, so index 2 is point 4.
    tCalibPointSet set;
    set.points[1] = {50, 10, 0, 0, kCalibGiven};
    set.points[2] = {50, 11, 1000, 0, kCalibSet};
    set.points[3] = {49, 10, kUnplacedPixel, kUnplacedPixel, kCalibSet}; // known but never placed
    set.points[4] = {49, 11, 1000, 800, kCalibGiven};
    set.points[9] = {49.5, 10.5, 500, 400, kCalibNotSet};
    const tMapCalibration map = CalibrationOfMap(set, "m.bmp", 1000, 800);
    ASSERT_EQ(map.points.size(), 3u);
    EXPECT_EQ(map.points[2].x, 1000);
    EXPECT_EQ(map.points[2].latitude, 49);
    EXPECT_EQ(map.imageFileName, "m.bmp");
}

// --- writing the set ---------------------------------------------------------------------------

namespace {

std::vector<std::string> FolderListing(const TempFolder& folder)
{
    std::vector<std::string> names;
    // Every entry name, sorted, so a leftover staging or temporary file shows up as an extra name.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(SaveMapFiles, WritesTheImageAndEveryFileWhole)
{
    TempFolder folder;
    const Bitmap image(40, 30, tPixelFormat::pf24bit);
    const auto texts = CalibrationFileSet({1, 6}, tGraphicFormat::Png, LinearMap("m.png"));
    // Formats {1, 6} with a png give exactly the .map, the .pgw world file and the .prj beside the
    // image.
    SaveMapFiles(folder.path().string(), "m.png", image, tGraphicFormat::Png, tPixelFormat::pf24bit, 50, texts);
    EXPECT_EQ(FolderListing(folder), (std::vector<std::string>{"m.map", "m.pgw", "m.png", "m.prj"}));
    EXPECT_EQ(TempFolder::Read(folder.File("m.map")), texts[0].text);
    std::unique_ptr<Bitmap> back;
    // The image is read back to confirm it loads with the width it was saved with.
    LoadMapImage(folder.File("m.png"), back, false);
    EXPECT_EQ(back->width(), 40);
}

// Every writer reports its rows, and a cancel part-way, for any file type, leaves the folder as it
// was: the old files whole, no staging or temporary file behind.
TEST(SaveMapFiles, ProgressOfEveryFileTypeAndCancelLeavesTheFolderAsItWas)
{
    const Bitmap image(60, 200, tPixelFormat::pf24bit);
    for (const tGraphicFormat type : {tGraphicFormat::Bmp, tGraphicFormat::Jpg, tGraphicFormat::Png, tGraphicFormat::Tif}) {
        SCOPED_TRACE(static_cast<int>(type));
        TempFolder folder;
        const std::string name = "m." + std::string(GraphicFileExtension(type));
        const auto texts = CalibrationFileSet({1}, type, LinearMap(name));
        std::vector<int> heard;
        // The callback receives the rows done and the total rows; a 200-row image reports every 64
        // rows and then at 200.
        SaveMapFiles(folder.path().string(), name, image, type, tPixelFormat::pf24bit, 50, texts, [&heard](int rows, int all) {
            EXPECT_EQ(all, 200);
            heard.push_back(rows);
            return true;
        });
        EXPECT_EQ(heard, (std::vector<int>{64, 128, 192, 200}));

        folder.Write(name, "old picture");
        const std::vector<std::string> before = FolderListing(folder);
        // Returning false at the report for 128 rows cancels the save. It must throw
        // tWorkCancelled and leave both the folder listing and the old image content unchanged.
        EXPECT_THROW(SaveMapFiles(folder.path().string(), name, image, type, tPixelFormat::pf24bit, 50, texts,
                              [](int rows, int) { return rows < 128; }),
                     tWorkCancelled);
        EXPECT_EQ(FolderListing(folder), before);
        EXPECT_EQ(TempFolder::Read(folder.File(name)), "old picture");
    }
}

TEST(SaveMapFiles, AFailureLeavesTheFolderAsItWas)
{
    TempFolder folder;
    folder.Write("m.jpg", "old picture");
    folder.Write("m.map", "old calibration");
    const Bitmap image(40, 30, tPixelFormat::pf24bit);
    const auto texts = CalibrationFileSet({1, 6}, tGraphicFormat::Jpg, LinearMap("m.jpg"));

    // The world file cannot be staged: a folder sits where its staging file would go.
    const std::string blocked = StagingPathFor(folder.File("m.jgw"));
    std::filesystem::create_directory(blocked);
    // The error's first argument is the world file whose staging was blocked. Afterwards the
    // folder holds only the two old files, with their old content.
    try {
        SaveMapFiles(folder.path().string(), "m.jpg", image, tGraphicFormat::Jpg, tPixelFormat::pf24bit, 80, texts);
        ADD_FAILURE() << "no error";
    } catch (const KorvathError& error) {
        ASSERT_FALSE(error.args().empty());
        EXPECT_EQ(error.args()[0], folder.File("m.jgw")) << error.key();
    }
    std::filesystem::remove(blocked);
    EXPECT_EQ(FolderListing(folder), (std::vector<std::string>{"m.jpg", "m.map"}));
    EXPECT_EQ(TempFolder::Read(folder.File("m.jpg")), "old picture");
    EXPECT_EQ(TempFolder::Read(folder.File("m.map")), "old calibration");

    // A folder in the way of a target is refused before anything is written.
    std::filesystem::create_directory(folder.File("m.prj"));
    EXPECT_THROW(SaveMapFiles(folder.path().string(), "m.jpg", image, tGraphicFormat::Jpg, tPixelFormat::pf24bit, 80, texts), KorvathError);
    EXPECT_EQ(TempFolder::Read(folder.File("m.jpg")), "old picture");
    // The refused save leaves m.prj as the directory it was and writes nothing else.
    EXPECT_EQ(FolderListing(folder), (std::vector<std::string>{"m.jpg", "m.map", "m.prj"}));

    // Replaced files keep their permissions.
    std::filesystem::remove(folder.File("m.prj"));
    // m.map is set to owner read and write only; after the save it keeps these permissions and
    // holds the new text.
    std::filesystem::permissions(folder.File("m.map"), std::filesystem::perms(0600));
    SaveMapFiles(folder.path().string(), "m.jpg", image, tGraphicFormat::Jpg, tPixelFormat::pf24bit, 80, texts);
    EXPECT_EQ(std::filesystem::status(folder.File("m.map")).permissions(), std::filesystem::perms(0600));
    EXPECT_EQ(TempFolder::Read(folder.File("m.map")), texts[0].text);
    EXPECT_EQ(FolderListing(folder), (std::vector<std::string>{"m.jgw", "m.jpg", "m.map", "m.prj"}));
}

// --- read back by GDAL -------------------------------------------------------------------------

namespace {

// A map image of the calibration's size and its calibration files, each set in a folder of its own
// (GDAL takes a world file before a .tab, so they must not meet).
std::string WriteMapWith(const TempFolder& folder, const std::string& sub, const tMapCalibration& map, tGraphicFormat imageFormat,
                         const std::vector<int>& formats)
{
    // Each set goes into its own subfolder, with an 8-bit image of the calibration's size.
    const std::filesystem::path dir = folder.path() / sub;
    std::filesystem::create_directory(dir);
    const Bitmap image(map.width, map.height, tPixelFormat::pf8bit);
    SaveMapFiles(dir.string(), map.imageFileName, image, imageFormat, tPixelFormat::pf8bit, 50,
                 CalibrationFileSet(formats, imageFormat, map));
    return dir.string();
}

// The four image corners as GDAL reports them in WGS 84 (upper left, lower left, lower right,
// upper right), against the model's.
void ExpectWgs84Corners(const std::string& json, const tMapCalibration& map, double tolerance, const std::string& what)
{
    // The expected ring lists five corners, with upper left first and last, longitude before
    // latitude, each taken from the model.
    const tCalibrationModel model(map.points);
    std::vector<double> expected;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {0, map.height}, {map.width, map.height}, {map.width, 0}, {0, 0}}) {
        expected.push_back(model.LongitudeAt(x, y));
        expected.push_back(model.LatitudeAt(x, y));
    }
    ExpectNumbers(JsonNumbers(json, "wgs84Extent"), expected, tolerance, what);
}

} // namespace

class GdalReadBack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every read-back test is skipped when gdalinfo is absent, so the suite still passes
        // without GDAL installed.
        if (!HaveGdalInfo())
            GTEST_SKIP() << "gdalinfo (Debian package gdal-bin) is not installed; the read-back by GDAL is not checked";
    }
    TempFolder folder;
};

TEST_F(GdalReadBack, OziExplorerMapGivesTheExactGeotransform)
{
    const tMapCalibration map = LinearMap();
    const std::string json = GdalInfo(WriteMapWith(folder, "ozi", map, tGraphicFormat::Jpg, {1}) + "/map.map");
    EXPECT_NE(json.find("\"driverShortName\":\"MAP\""), std::string::npos) << json;
    // A .map file read as ground control points would show "gcps"; their absence means GDAL took a
    // single geotransform.
    EXPECT_EQ(json.find("\"gcps\""), std::string::npos) << "points not taken as one affine mapping";
    // The geotransform is origin 10, 50, with steps of 0.001 across and -0.00125 down and no
    // rotation.
    ExpectNumbers(JsonNumbers(json, "geoTransform"), {10, 0.001, 0, 50, 0, -0.00125}, 1e-9, "map geotransform");
    ExpectWgs84Corners(json, map, 1e-7, "map corners");
}

TEST_F(GdalReadBack, OziExplorerMercatorMapLandsOnItsCorners)
{
    const tMapCalibration map = MercatorMap();
    const std::string json = GdalInfo(WriteMapWith(folder, "ozi", map, tGraphicFormat::Jpg, {1}) + "/merc.map");
    EXPECT_NE(json.find("Mercator"), std::string::npos) << json;
    EXPECT_EQ(json.find("\"gcps\""), std::string::npos) << "points not taken as one affine mapping";
    // GDAL reads "Mercator" on the WGS 84 ellipsoid where the capture is spherical: the corners
    // still land within a tenth of a pixel (0.01 degrees across, about 0.007 down).
    ExpectWgs84Corners(json, map, 0.0007, "mercator map corners");
}

TEST_F(GdalReadBack, WorldFilesOfEveryImageType)
{
    const char* images[] = {"map.bmp", "map.jpg", "map.png", "map.tif"};
    // Type indices 0 to 3 match the bmp, jpg, png and tif names in images[].
    for (int type = 0; type < 4; ++type) {
        const tMapCalibration map = LinearMap(images[type]);
        const std::string dir = WriteMapWith(folder, std::to_string(type), map, static_cast<tGraphicFormat>(type), {6});
        const std::string json = GdalInfo(dir + "/" + images[type]);
        ExpectNumbers(JsonNumbers(json, "geoTransform"), {10, 0.001, 0, 50, 0, -0.00125}, 1e-9, images[type]);
        // cornerCoordinates lists upper left, lower left, lower right and upper right, then the
        // centre 10.5, 49.5.
        ExpectNumbers(JsonNumbers(json, "cornerCoordinates"), {10, 50, 10, 49, 11, 49, 11, 50, 10.5, 49.5}, 1e-9, images[type]);
    }
}

TEST_F(GdalReadBack, MercatorWorldFileWithItsProjection)
{
    const std::string json = GdalInfo(WriteMapWith(folder, "w", MercatorMap("merc.tif"), tGraphicFormat::Tif, {6}) + "/merc.tif");
    // The tolerance is half a metre on values in metres, against about 1113 metres per pixel.
    ExpectNumbers(JsonNumbers(json, "geoTransform"),
                  {MercatorEasting(10), MercatorMetresPerPixel(), 0, MercatorNorthing(50), 0, -MercatorMetresPerPixel()}, 0.5,
                  "mercator world file");
}

TEST_F(GdalReadBack, ProjectionFilesNameTheirCoordinateSystem)
{
    const std::string linear = WriteMapWith(folder, "l", LinearMap(), tGraphicFormat::Jpg, {6});
    const std::string merc = WriteMapWith(folder, "m", MercatorMap(), tGraphicFormat::Jpg, {6});
    // gdalsrsinfo -o epsg must give 4326 for the linear map and 3857 for the Mercator map.
    EXPECT_NE(RunGdalTool("gdalsrsinfo", "-o epsg", linear + "/map.prj").find("EPSG:4326"), std::string::npos);
    EXPECT_NE(RunGdalTool("gdalsrsinfo", "-o epsg", merc + "/merc.prj").find("EPSG:3857"), std::string::npos);
}

TEST_F(GdalReadBack, MapInfoTab)
{
    const tMapCalibration map = LinearMap();
    std::string json = GdalInfo(WriteMapWith(folder, "tab", map, tGraphicFormat::Jpg, {7}) + "/map.jpg");
    // Only the .tab is written, and GDAL must list it among the image's files.
    EXPECT_NE(json.find("map.tab"), std::string::npos) << ".tab not used: " << json;
    ExpectNumbers(JsonNumbers(json, "geoTransform"), {10, 0.001, 0, 50, 0, -0.00125}, 1e-9, "tab geotransform");

    const tMapCalibration merc = MercatorMap();
    json = GdalInfo(WriteMapWith(folder, "mtab", merc, tGraphicFormat::Jpg, {7}) + "/merc.jpg");
    ExpectNumbers(JsonNumbers(json, "geoTransform"),
                  {MercatorEasting(10), MercatorMetresPerPixel(), 0, MercatorNorthing(50), 0, -MercatorMetresPerPixel()}, 0.5,
                  "mercator tab geotransform");
}
