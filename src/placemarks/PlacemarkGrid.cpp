#include "placemarks/PlacemarkGrid.h"

#include "imaging/Geodesy.h"
#include "imaging/NumberText.h"
#include "imaging/TextRoutines.h"
#include "placemarks/GridNumbering.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

enum class tWalk { BeforeKml, InKml, InPlacemark, InPoint, InCoordinates };

struct tTag {
    bool found = false;
    bool open = false;
    bool close = false;
    std::string value;
};

tTag FindTag(std::string_view name, const std::string& line)
{
    tTag tag;
    tag.found = XmlTagValue(name, line, tag.value, tag.close, tag.open);
    return tag;
}

void OfferCoordinates(const std::string& text, std::vector<tGEPlacemark>& placemarks)
{
    tLatLon point;
    if (!IsBlank(text) && ParseLonLat(text, point))
        placemarks.push_back({"", point.latitude, point.longitude});
}

std::string Trimmed(const std::string& line)
{
    const size_t first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return line.substr(first, line.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Element(int tabs, const char* name, const std::string& value)
{
    return std::string(static_cast<size_t>(tabs), '\t') + "<" + name + ">" + value + "</" + name + ">";
}

std::string Open(int tabs, const char* name)
{
    return std::string(static_cast<size_t>(tabs), '\t') + "<" + name + ">";
}

std::string Close(int tabs, const char* name)
{
    return std::string(static_cast<size_t>(tabs), '\t') + "</" + name + ">";
}

void AppendPlacemark(std::vector<std::string>& out, const std::string& name, bool visible, double latitude,
                     double longitude, int32_t eyeRange)
{
    const std::string lon = KmlDegrees(longitude), lat = KmlDegrees(latitude);
    out.push_back(Open(2, "Placemark"));
    out.push_back(Element(3, "name", name));
    out.push_back(Element(3, "visibility", visible ? "1" : "0"));
    out.push_back(Open(3, "LookAt"));
    out.push_back(Element(4, "longitude", lon));
    out.push_back(Element(4, "latitude", lat));
    out.push_back(Element(4, "range", std::to_string(eyeRange)));
    out.push_back(Element(4, "tilt", "0"));
    out.push_back(Element(4, "heading", "0"));
    out.push_back(Close(3, "LookAt"));
    out.push_back(Element(3, "styleUrl", "#style"));
    out.push_back(Open(3, "Point"));
    out.push_back(Element(4, "coordinates", lon + "," + lat + ",0"));
    out.push_back(Close(3, "Point"));
    out.push_back(Close(2, "Placemark"));
}

} // namespace

std::string GridBaseName(const std::string& loadedName)
{
    return loadedName.substr(0, loadedName.find('.'));
}

std::string GridPatternPath(const std::string& placemarksFolder, const std::string& base, const std::string& savedKml)
{
    const std::filesystem::path folder
        = IsBlank(placemarksFolder) ? std::filesystem::path(savedKml).parent_path() : std::filesystem::path(placemarksFolder);
    return (folder / (base + ".pgp")).string();
}

std::string KmlDegrees(double degrees)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.7f", degrees);
    std::string result = text;
    std::replace(result.begin(), result.end(), ',', '.');
    return result;
}

std::string PatternReal(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", value);
    std::string result = text;
    std::replace(result.begin(), result.end(), ',', '.');
    return result;
}

tPlacemarkFile ReadPlacemarkLines(const std::vector<std::string>& lines)
{
    tPlacemarkFile file;
    tWalk walk = tWalk::BeforeKml;
    for (const std::string& raw : lines) {
        const std::string line = Trimmed(raw);
        switch (walk) {
        case tWalk::BeforeKml:
            if (FindTag("kml", line).open) {
                file.isKml = true;
                walk = tWalk::InKml;
            }
            break;
        case tWalk::InKml:
            if (FindTag("kml", line).close)
                return file;
            if (FindTag("Placemark", line).open)
                walk = tWalk::InPlacemark;
            break;
        case tWalk::InPlacemark: {
            if (FindTag("Placemark", line).close) {
                walk = tWalk::InKml;
                break;
            }
            const tTag range = FindTag("range", line);
            if (range.found) {
                int32_t metres = 0;
                if (ParseRounded(range.value, metres))
                    file.eyeRange = metres;
            } else if (FindTag("Point", line).open) {
                walk = tWalk::InPoint;
            }
            break;
        }
        case tWalk::InPoint: {
            if (FindTag("Point", line).close) {
                walk = tWalk::InPlacemark;
                break;
            }
            const tTag coordinates = FindTag("coordinates", line);
            if (coordinates.found) {
                if (!coordinates.close)
                    walk = tWalk::InCoordinates;
                OfferCoordinates(coordinates.value, file.placemarks);
            }
            break;
        }
        case tWalk::InCoordinates: {
            const tTag coordinates = FindTag("coordinates", line);
            if (!coordinates.found) {
                OfferCoordinates(line, file.placemarks);
            } else if (coordinates.close) {
                walk = tWalk::InPoint;
                OfferCoordinates(coordinates.value, file.placemarks);
            }
            break;
        }
        }
    }
    return file;
}

tRootImage RootImageOf(const tGEPlacemark& first, const tGEPlacemark& second)
{
    tRootImage root;
    root.latTop = std::max(first.latitude, second.latitude);
    root.latBottom = std::min(first.latitude, second.latitude);
    root.lonLeft = std::min(first.longitude, second.longitude);
    root.lonRight = std::max(first.longitude, second.longitude);
    const double midLat = root.latTop - (root.latTop - root.latBottom) / 2;
    const double midLon = root.lonLeft + (root.lonRight - root.lonLeft) / 2;
    root.widthM = DistanceMeters({midLat, root.lonLeft}, {midLat, root.lonRight});
    root.heightM = DistanceMeters({root.latTop, midLon}, {root.latBottom, midLon});
    return root;
}

tGridGeometry GridGeometryOf(const tRootImage& root, int overlap)
{
    const double f = (100 - overlap) / 100.0;
    tGridGeometry grid;
    grid.rootLat = root.latTop - (root.latTop - root.latBottom) / 2;
    grid.rootLon = root.lonLeft + (root.lonRight - root.lonLeft) / 2;
    grid.deltaLat = (root.latTop - root.latBottom) * f;
    grid.deltaLon = (root.lonRight - root.lonLeft) * f;
    return grid;
}

int32_t GridSpan(int32_t imageM, int count, int overlap)
{
    const double f = (100 - overlap) / 100.0;
    return static_cast<int32_t>(std::trunc((count - 1) * imageM * f + imageM));
}

std::vector<tGEPlacemark> CalibrationPlacemarks(const tGridGeometry& grid, const tGridReach& reach)
{
    const double north = grid.rootLat + reach.topRows * grid.deltaLat + grid.deltaLat / 2;
    const double south = grid.rootLat - reach.bottomRows * grid.deltaLat - grid.deltaLat / 2;
    const double west = grid.rootLon - reach.leftCols * grid.deltaLon - grid.deltaLon / 2;
    const double east = grid.rootLon + reach.rightCols * grid.deltaLon + grid.deltaLon / 2;
    return {{"P1", north, west}, {"P2", north, east}, {"P3", south, west}, {"P4", south, east}};
}

std::vector<std::string> GridKmlLines(const std::vector<std::string>& loaded, const std::string& gridFileName,
                                      const tGridGeometry& grid, const tGridReach& reach, int32_t eyeRange,
                                      const std::vector<tGEPlacemark>& calibration)
{
    const int count = reach.rows() * reach.cols();
    std::vector<std::string> out;
    bool inDocument = false, inFolder = false, nameReplaced = false, skipping = false;
    for (const std::string& raw : loaded) {
        const std::string line = Trimmed(raw);
        std::string kept = raw;
        const tTag document = FindTag("Document", line), folder = FindTag("Folder", line);
        if (document.open) {
            inDocument = true;
        } else if (folder.open) {
            inFolder = true;
        } else if (inDocument && !nameReplaced && FindTag("name", line).found) {
            kept = Element(1, "name", gridFileName);
            nameReplaced = true;
        } else if (!skipping && FindTag("Placemark", line).open) {
            skipping = true;
            int number = 0;
            for (int r = -reach.topRows; r <= reach.bottomRows; ++r)
                for (int c = -reach.leftCols; c <= reach.rightCols; ++c)
                    AppendPlacemark(out, GridImageNumber(++number, count), false, grid.rootLat - r * grid.deltaLat,
                                    grid.rootLon + c * grid.deltaLon, eyeRange);
            for (const tGEPlacemark& p : calibration)
                AppendPlacemark(out, p.name, true, p.latitude, p.longitude, eyeRange);
        } else if ((inFolder && folder.close) || (inDocument && document.close) || FindTag("kml", line).close) {
            skipping = false;
        }
        if (!skipping)
            out.push_back(kept);
    }
    return out;
}

void WriteGridPattern(IniFile& pattern, const tGridGeometry& grid, const tGridReach& reach,
                      const std::vector<tGEPlacemark>& calibration)
{
    pattern.WriteInteger("Grid", "NumRows", reach.rows());
    pattern.WriteInteger("Grid", "NumCols", reach.cols());
    pattern.WriteInteger("Grid", "Overlapping", reach.overlap);
    pattern.WriteString("Grid", "RootLat", PatternReal(grid.rootLat));
    pattern.WriteString("Grid", "RootLon", PatternReal(grid.rootLon));
    pattern.WriteString("Grid", "DeltaLat", PatternReal(grid.deltaLat));
    pattern.WriteString("Grid", "DeltaLon", PatternReal(grid.deltaLon));
    for (const tGEPlacemark& p : calibration) {
        pattern.WriteString("calibration", p.name + "lat", PatternReal(p.latitude));
        pattern.WriteString("calibration", p.name + "lon", PatternReal(p.longitude));
    }
}
