/*
 * Turns the two corner placemarks of a loaded file into grid values and writes them out.
 * RootImageOf gives the root image's edges and ground size. GridGeometryOf turns those and the
 * overlap into a centre and a step in degrees, which CalibrationPlacemarks and GridKmlText both
 * build on. GridKmlText copies the loaded text around the reader's byte offsets and puts generated
 * placemark lines in the middle, while WriteGridPattern stores the same geometry in the pattern
 * file. Numbers pass through snprintf and then have a comma turned into a point, so a locale with
 * a decimal comma still writes a point.
 */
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

// Where a cut at `at` begins: the start of its line when only blanks and tabs lie before it there.
size_t LineStartIfOnlyBlanks(std::string_view text, size_t at)
{
    // Walks back over blanks and tabs. Example: in "\n\t\t<Placemark>" with `at` on '<', start
    // stops after '\n' and the line start is returned. In "<Folder><Placemark>" the '>' stops it,
    // and `at` comes back unchanged.
    size_t start = at;
    while (start > 0 && (text[start - 1] == ' ' || text[start - 1] == '\t'))
        --start;
    return start == 0 || text[start - 1] == '\n' ? start : at;
}

// A name as element content (KML is UTF-8, so only markup characters need references).
std::string XmlEscaped(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '&' ? std::string("&amp;") : c == '<' ? std::string("&lt;") : c == '>' ? std::string("&gt;") : std::string(1, c);
    return out;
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
    // Formatted once so the LookAt and the Point carry the same text. KML coordinates put
    // longitude first and end with a height of 0.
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
    // With a blank folder setting the pattern file goes beside the saved KML file:
    // "/data/alps_grid.kml" with base "alps" gives "/data/alps.pgp".
    const std::filesystem::path folder
        = IsBlank(placemarksFolder) ? std::filesystem::path(savedKml).parent_path() : std::filesystem::path(placemarksFolder);
    return (folder / (base + ".pgp")).string();
}

std::string KmlDegrees(double degrees)
{
    char text[64];
    // printf uses the C locale's decimal point, which may be a comma, and the replace turns it
    // back into the point KML needs. Example: 7.5 gives "7.5000000".
    std::snprintf(text, sizeof text, "%.7f", degrees);
    std::string result = text;
    std::replace(result.begin(), result.end(), ',', '.');
    return result;
}

std::string PatternReal(double value)
{
    char text[64];
    // %g drops trailing zeros and switches to exponent form for small values. Example: 46.5 gives
    // "46.5" and 0.000012 gives "1.2e-05".
    std::snprintf(text, sizeof text, "%.15g", value);
    std::string result = text;
    std::replace(result.begin(), result.end(), ',', '.');
    return result;
}

tRootImage RootImageOf(const tGEPlacemark& first, const tGEPlacemark& second)
{
    tRootImage root;
    // min and max make the order of the two placemarks irrelevant: either pair of opposite corners
    // gives the same edges.
    root.latTop = std::max(first.latitude, second.latitude);
    root.latBottom = std::min(first.latitude, second.latitude);
    root.lonLeft = std::min(first.longitude, second.longitude);
    root.lonRight = std::max(first.longitude, second.longitude);
    const double midLat = root.latTop - (root.latTop - root.latBottom) / 2;
    const double midLon = root.lonLeft + (root.lonRight - root.lonLeft) / 2;
    // Width is measured along the middle latitude and height along the middle longitude, so each
    // distance is taken across the centre of the image.
    root.widthM = DistanceMeters({midLat, root.lonLeft}, {midLat, root.lonRight});
    root.heightM = DistanceMeters({root.latTop, midLon}, {root.latBottom, midLon});
    return root;
}

tGridGeometry GridGeometryOf(const tRootImage& root, int overlap)
{
    // f is the share of an image that lies between neighbouring centres, so overlap 10 gives 0.9.
    // Example: edges 47 and 46 give rootLat 46.5 and deltaLat 0.9, so neighbours share a tenth of
    // an image's height.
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
    // Example: a 1000 m image, 3 columns and overlap 10 give 2 * 1000 * 0.9 + 1000 = 2800 m. trunc
    // drops any fraction.
    return static_cast<int32_t>(std::trunc((count - 1) * imageM * f + imageM));
}

std::vector<tGEPlacemark> CalibrationPlacemarks(const tGridGeometry& grid, const tGridReach& reach)
{
    // Each edge lies half a step beyond the outermost centre. Example: rootLat 46.5, deltaLat 0.9
    // and topRows 1 give north = 46.5 + 0.9 + 0.45 = 47.85.
    const double north = grid.rootLat + reach.topRows * grid.deltaLat + grid.deltaLat / 2;
    const double south = grid.rootLat - reach.bottomRows * grid.deltaLat - grid.deltaLat / 2;
    const double west = grid.rootLon - reach.leftCols * grid.deltaLon - grid.deltaLon / 2;
    const double east = grid.rootLon + reach.rightCols * grid.deltaLon + grid.deltaLon / 2;
    return {{"P1", north, west}, {"P2", north, east}, {"P3", south, west}, {"P4", south, east}};
}

std::string GridKmlText(std::string_view loaded, const tKmlLayout& layout, const std::string& gridFileName,
                        const tGridGeometry& grid, const tGridReach& reach, int32_t eyeRange,
                        const std::vector<tGEPlacemark>& calibration)
{
    // A single "\r\n" anywhere in the loaded text makes every generated line end in CRLF;
    // otherwise lines end in LF.
    const std::string eol = loaded.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    std::string out;
    out.reserve(loaded.size() + 1024);
    size_t at = 0;
    if (layout.nameBegin != std::string::npos) {
        // When the content is non-empty, or no start tag span is known, only the text between the
        // name tags is replaced. Otherwise the element is empty, and its whole start tag is
        // swapped for a full name element.
        if (layout.nameEnd > layout.nameBegin || layout.nameTagEnd <= layout.nameTagBegin) {
            out.append(loaded.substr(0, layout.nameBegin)).append(XmlEscaped(gridFileName));
            at = layout.nameEnd;
        } else { // <name/>
            out.append(loaded.substr(0, layout.nameTagBegin)).append("<name>" + XmlEscaped(gridFileName) + "</name>");
            at = layout.nameTagEnd;
        }
    }
    // With no placemark or no container end, nothing is inserted and the rest of the file follows
    // the name change unchanged.
    if (layout.placemarkBegin == std::string::npos || layout.containerEnd == std::string::npos) {
        out.append(loaded.substr(at));
        return out;
    }
    // If the placemark tag begins its line, the kept text stops at that line's start. Otherwise it
    // stops at the tag, and a line ending is added so the first new placemark starts on its own
    // line.
    const size_t cut = LineStartIfOnlyBlanks(loaded, layout.placemarkBegin);
    out.append(loaded.substr(at, cut - at));
    if (cut == layout.placemarkBegin)
        out.append(eol);
    std::vector<std::string> lines;
    const int count = reach.rows() * reach.cols();
    int number = 0;
    // Row -topRows comes first, and lat = rootLat - r * deltaLat makes it the northernmost;
    // columns run west to east. Example: all reaches 1 give 9 images, with number 1 at (rootLat +
    // deltaLat, rootLon - deltaLon) and number 5 at the root centre.
    for (int r = -reach.topRows; r <= reach.bottomRows; ++r)
        for (int c = -reach.leftCols; c <= reach.rightCols; ++c)
            AppendPlacemark(lines, GridImageNumber(++number, count), false, grid.rootLat - r * grid.deltaLat,
                            grid.rootLon + c * grid.deltaLon, eyeRange);
    for (const tGEPlacemark& p : calibration)
        AppendPlacemark(lines, p.name, true, p.latitude, p.longitude, eyeRange);
    for (const std::string& line : lines)
        out.append(line).append(eol);
    // Everything from the first placemark up to the container's end tag is dropped, any further
    // placemarks included. The end tag's line keeps its indentation.
    out.append(loaded.substr(LineStartIfOnlyBlanks(loaded, layout.containerEnd)));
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
    // With no calibration placemarks this loop writes no calibration keys.
    for (const tGEPlacemark& p : calibration) {
        pattern.WriteString("calibration", p.name + "lat", PatternReal(p.latitude));
        pattern.WriteString("calibration", p.name + "lon", PatternReal(p.longitude));
    }
}
