// The texts of the calibration formats. Layouts are described in CalibrationFiles.h; the comments
// here say why a line is as it is where a reader depends on it.

#include "app/ProductInfo.h"
#include "viewer/CalibrationFiles.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kCrLf = "\r\n";

// Fixed-point text with "." whatever the locale (to_chars never consults it); a value that rounds
// to zero loses its minus sign.
std::string Fixed(double value, int decimals)
{
    char text[400];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string result = error == std::errc{} ? std::string(text, end) : std::string("0");
    if (result.size() > 1 && result[0] == '-' && result.find_first_of("123456789") == std::string::npos)
        result.erase(0, 1);
    return result;
}

// Scientific text with six decimals and a three-digit exponent ("1.250000e-006"), the way the
// Windows tools that read .cal files print it themselves.
std::string Scientific(double value)
{
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 6);
    std::string result = error == std::errc{} ? std::string(text, end) : std::string("0.000000e+000");
    const size_t e = result.find('e');
    if (e != std::string::npos && e + 2 <= result.size()) {
        std::string digits = result.substr(e + 2);
        while (digits.size() < 3)
            digits.insert(0, "0");
        result = result.substr(0, e + 2) + digits;
    }
    return result;
}

std::string Int(long long value)
{
    return std::to_string(value);
}

// Right-aligned in `width` characters (longer texts are kept whole).
std::string Right(const std::string& text, size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string BaseName(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

std::string Extension(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
}

class Lines {
public:
    explicit Lines(const char* lineEnd = kCrLf) : end_(lineEnd) {}
    Lines& operator<<(const std::string& line)
    {
        text_ += line;
        text_ += end_;
        return *this;
    }
    const std::string& text() const { return text_; }

private:
    const char* end_;
    std::string text_;
};

bool IsMercator(const tCalibrationModel& model)
{
    return model.projection() == tCalibProjection::Mercator;
}

const char* ProjectionName(const tCalibrationModel& model)
{
    return IsMercator(model) ? "Mercator" : "Latitude/Longitude";
}

// The four image corners in the order top-left, top-right, bottom-right, bottom-left.
struct tCorner {
    int x, y;
};
std::array<tCorner, 4> Corners(const tMapCalibration& map)
{
    return {{{0, 0}, {map.width, 0}, {map.width, map.height}, {0, map.height}}};
}

// --- OziExplorer ------------------------------------------------------------------------------

// Degrees and decimal minutes, unsigned, with the hemisphere letter. Rounded once in whole
// millionths of a minute, so 59.9999999' becomes the next degree instead of "60.000000".
std::string OziAngle(double value, char positive, char negative)
{
    const long long micro = std::llround(std::abs(value) * 60e6);
    const long long degrees = micro / 60'000'000;
    const double minutes = static_cast<double>(micro % 60'000'000) / 1e6;
    const char hemisphere = value < 0 && micro != 0 ? negative : positive;
    return Right(Int(degrees), 4) + "," + Right(Fixed(minutes, 6), 10) + "," + hemisphere;
}

std::string OziPoint(int number, const tGeoPoint* point)
{
    std::string line = "Point" + std::string(number < 10 ? "0" : "") + Int(number) + ",xy,";
    if (point)
        line += Right(Int(point->x), 5) + "," + Right(Int(point->y), 5) + ",in, deg," + OziAngle(point->latitude, 'N', 'S') + ","
            + OziAngle(point->longitude, 'E', 'W');
    else
        line += "     ,     ,in, deg,    ,          ,N,    ,          ,W";
    return line + ", grid,   ,           ,           ,N";
}

// --- Mapinfo ----------------------------------------------------------------------------------

// The plane coordinates the .tab file states for a point: degrees, or Mercator metres.
std::string TabCoordinates(const tGeoPoint& p, const tCalibrationModel& model)
{
    if (IsMercator(model))
        return "(" + Fixed(MercatorEasting(p.longitude), 4) + "," + Fixed(MercatorNorthing(p.latitude), 4) + ")";
    return "(" + Fixed(p.longitude, 8) + "," + Fixed(p.latitude, 8) + ")";
}

} // namespace

std::string OziMapText(const tMapCalibration& map, const tCalibrationModel& model)
{
    Lines out;
    out << "OziExplorer Map Data File Version 2.2" << BaseName(map.imageFileName) << map.imageFileName << "1 ,Map Code,"
        // Readers look the first field up in their datum list; the spelling matters.
        << "WGS 84,WGS 84,   0.0000,   0.0000,WGS 84"
        << "Reserved 1"
        << "Reserved 2"
        << "Magnetic Variation,,,E"
        << std::string("Map Projection,") + ProjectionName(model) + ",PolyCal,No,AutoCalOnly,No,BSBUseWPX,No";
    // Always 30 point lines; the ones beyond the calibration stay empty.
    for (int k = 1; k <= 30; ++k)
        out << OziPoint(k, k <= static_cast<int>(map.points.size()) ? &map.points[static_cast<size_t>(k - 1)] : nullptr);
    // Without this line GDAL opens the map without any georeference.
    out << "Projection Setup,,,,,,,,,,"
        << "Map Feature = MF ; Map Comment = MC     These follow if they exist"
        << "Track File = TF      These follow if they exist"
        << "Moving Map Parameters = MM?    These follow if they exist"
        << "MM0,Yes"
        << "MMPNUM,4";
    // The moving-map border: the image corners, so that a search by position finds the map.
    const auto corners = Corners(map);
    for (size_t k = 0; k < corners.size(); ++k)
        out << "MMPXY," + Int(static_cast<long long>(k + 1)) + "," + Int(corners[k].x) + "," + Int(corners[k].y);
    for (size_t k = 0; k < corners.size(); ++k) {
        const double longitude = model.LongitudeAt(corners[k].x, corners[k].y);
        const double latitude = model.LatitudeAt(corners[k].x, corners[k].y);
        out << "MMPLL," + Int(static_cast<long long>(k + 1)) + "," + Right(Fixed(longitude, 6), 11) + "," + Right(Fixed(latitude, 6), 11);
    }
    out << "MM1B," + Fixed(model.MetresPerPixelX(map.width / 2.0, map.height / 2.0), 6)
        << "MOP,Map Open Position,0,0"
        << "IWH,Map Image Width/Height," + Int(map.width) + "," + Int(map.height);
    return out.text();
}

std::string TouratechCalText(const tMapCalibration& map, const tCalibrationModel& model)
{
    double north = -1e9, south = 1e9, east = -1e9, west = 1e9;
    for (const tCorner& c : Corners(map)) {
        north = std::max(north, model.LatitudeAt(c.x, c.y));
        south = std::min(south, model.LatitudeAt(c.x, c.y));
        east = std::max(east, model.LongitudeAt(c.x, c.y));
        west = std::min(west, model.LongitudeAt(c.x, c.y));
    }
    const double area = (north - south) * (east - west) / (static_cast<double>(map.width) * map.height);
    Lines out;
    out << "; Calibration File for QV Map"
        << std::string("; generated by ") + kProductName + " " + Int(kVersionMajor) + "." + Int(kVersionMinor)
        << "name = 10 = " + map.imageFileName << "fname = 10 = " + map.imageFileName
        << "nord = 6 =  " + Fixed(north, 6) << "sued = 6 =  " + Fixed(south, 6)
        << "ost = 6 =  " + Fixed(east, 6) << "west = 6 =  " + Fixed(west, 6)
        << "scale_area = 6 =  " + Scientific(area)
        << "map_w = 4 =  " + Int(map.width) << "map_h = 4 =  " + Int(map.height);
    if (IsMercator(model))
        out << "proj_mode = 10 = proj" << "projparams = 10 = proj=merc";
    else
        out << "proj_mode = 10 = frei";
    out << "datum1 = 10 = WGS 84# 6378137# 298.257223563# 0# 0# 0#";
    for (size_t k = 0; k < map.points.size(); ++k) {
        const std::string c = "c" + Int(static_cast<long long>(k + 1));
        out << c + "_x = 7 =  " + Int(map.points[k].x) << c + "_y = 7 =  " + Int(map.points[k].y);
    }
    for (size_t k = 0; k < map.points.size(); ++k) {
        const std::string c = "c" + Int(static_cast<long long>(k + 1));
        out << c + "_lat = 7 =  " + Fixed(map.points[k].latitude, 6) << c + "_lon = 7 =  " + Fixed(map.points[k].longitude, 6);
    }
    return out.text();
}

std::string GpsTrackerGeoText(const tMapCalibration& map, const tCalibrationModel& model)
{
    // The one public reader of this layout is a Unix program: LF line ends, tab separated.
    Lines out("\n");
    out << "FILENAME\t" + map.imageFileName << "#\t\tX\tY\tLong\t\tLat";
    for (const tCorner& c : {tCorner{0, 0}, tCorner{map.width, map.height}})
        out << "TIEPOINT\t" + Int(c.x) + "\t" + Int(c.y) + "\t" + Fixed(model.LongitudeAt(c.x, c.y), 6) + "\t"
                + Fixed(model.LatitudeAt(c.x, c.y), 6);
    out << "IMAGESIZE\t" + Int(map.width) + "\t" + Int(map.height);
    return out.text();
}

std::string GlobalMapperWorkspaceText(const tMapCalibration& map, const tCalibrationModel& model)
{
    Lines out;
    out << "GLOBAL_MAPPER_SCRIPT VERSION=1.00"
        << "UNLOAD_ALL"
        << std::string("LOAD_PROJECTION PROJ=\"") + (IsMercator(model) ? "EPSG:3857" : "EPSG:4326") + "\""
        // The image finds its place through the world file and .prj beside it.
        << "IMPORT FILENAME=\"" + map.imageFileName + "\" TYPE=AUTO";
    return out.text();
}

std::string FugawiJprText(const tMapCalibration& map, const tCalibrationModel& model)
{
    Lines out;
    out << "// calibration for " + map.imageFileName << "nm=" + BaseName(map.imageFileName) << "it=" + Extension(map.imageFileName)
        << "dm=WGS84" << std::string("pr=") + ProjectionName(model);
    for (size_t k = 0; k < map.points.size(); ++k) {
        const tGeoPoint& p = map.points[k];
        out << "rp" + Int(static_cast<long long>(k + 1)) + "=" + Fixed(p.latitude, 8) + "," + Fixed(p.longitude, 8) + "," + Int(p.x) + ","
                + Int(p.y);
    }
    return out.text();
}

std::string WorldFileText(const tCalibrationModel& model)
{
    // The affine mapping of pixel corners, shifted to the centre of the top-left pixel as the
    // format demands; a map that is not linear gets its best affine approximation.
    const tAffine& x = model.planeX();
    const tAffine& y = model.planeY();
    Lines out;
    for (const double value : {x.cx, y.cx, x.cy, y.cy, x.At(0.5, 0.5), y.At(0.5, 0.5)})
        out << Fixed(value, 10);
    return out.text();
}

std::string ProjectionFileText(const tCalibrationModel& model)
{
    static const std::string wgs84 = "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
                                     "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
    if (!IsMercator(model))
        return wgs84;
    return "PROJCS[\"WGS_1984_Web_Mercator_Auxiliary_Sphere\"," + wgs84
        + ",PROJECTION[\"Mercator_Auxiliary_Sphere\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
          "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],PARAMETER[\"Auxiliary_Sphere_Type\",0.0],"
          "UNIT[\"Meter\",1.0]]";
}

std::string MapInfoTabText(const tMapCalibration& map, const tCalibrationModel& model)
{
    Lines out;
    out << "!table" << "!version 300" << "!charset WindowsLatin1" << "" << "Definition Table"
        << "  File \"" + map.imageFileName + "\"" << "  Type \"RASTER\"";
    for (size_t k = 0; k < map.points.size(); ++k) {
        const tGeoPoint& p = map.points[k];
        out << "  " + TabCoordinates(p, model) + " (" + Int(p.x) + "," + Int(p.y) + ") Label \"Pt " + Int(static_cast<long long>(k + 1))
                + "\"" + (k + 1 < map.points.size() ? "," : "");
    }
    if (IsMercator(model))
        out << "  CoordSys Earth Projection 10, 157, \"m\", 0" << "  Units \"m\"";
    else
        out << "  CoordSys Earth Projection 1, 104" << "  Units \"degree\"";
    return out.text();
}

std::string GpsDashMcxText(const tMapCalibration& map, const tCalibrationModel& model)
{
    Lines out;
    out << std::string("; GPSdash2 map calibration written by ") + kProductName + " " + Int(kVersionMajor) + "." + Int(kVersionMinor)
        << "; P<k> = pixel x, pixel y (image corner coordinates), latitude, longitude (degrees, WGS 84)"
        << "IMAGE=" + map.imageFileName << "WIDTH=" + Int(map.width) << "HEIGHT=" + Int(map.height) << "DATUM=WGS84"
        << std::string("PROJECTION=") + ProjectionName(model) << "POINTS=" + Int(static_cast<long long>(map.points.size()));
    for (size_t k = 0; k < map.points.size(); ++k) {
        const tGeoPoint& p = map.points[k];
        out << "P" + Int(static_cast<long long>(k + 1)) + "=" + Int(p.x) + "," + Int(p.y) + "," + Fixed(p.latitude, 8) + ","
                + Fixed(p.longitude, 8);
    }
    return out.text();
}
