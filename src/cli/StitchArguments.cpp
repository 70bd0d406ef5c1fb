/*
 * Parses the korvath-stitch command line into tStitchArguments and holds the usage and help texts
 * printed for it. ParseStitchArguments reads the arguments once, left to right, checking each
 * option's value with the local helpers as it goes. After the loop it checks how the options
 * combine. Every failure comes back as an empty arguments with a message in error, and so do
 * --help and --version, whose markers "help" and "version" main tells apart from real errors.
 */
#include "cli/StitchArguments.h"

#include "cli/CalibrationFormatNames.h"

#include "imaging/ImageFiles.h"
#include "imaging/TextRoutines.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

// main prints this synopsis after every error message as well as before the help.
const char* const kStitchUsage =
    "usage: korvath-stitch FIRST_FILE --rows R --cols C [--sequence rows|columns]\n"
    "                      [--order alphabetical|a1|1a|11|aa] [--settings FILE.ini] [--set SECTION.KEY=VALUE]...\n"
    "                      [--pixel-format 8|16|24] -o RESULT.(bmp|jpg|png|tif) [--quality Q]\n"
    "                      [--positions FILE.json] [--accept-ambiguous] [--quiet]\n"
    "                      [--calibration FORMAT[,FORMAT...] (--corners LAT_N,LON_W,LAT_S,LON_E | --pattern FILE.pgp)]\n"
    "       korvath-stitch FIRST_GRID_IMAGE --pattern FILE.pgp -o RESULT [--calibration FORMAT[,FORMAT...]] ...\n";

// Every option with one line; the manual page korvath-stitch(1) lists the same options (a test
// compares the two lists).
const char* const kStitchHelp =
    "Joins a matrix of overlapping map images into one map, as the map-matrix window does, without a\n"
    "window. FIRST_FILE is the top left map; the others are collected from its folder by the file order.\n"
    "\n"
    "options:\n"
    "  --rows R               rows of the matrix (1 to 999)\n"
    "  --cols C               columns of the matrix (1 to 999)\n"
    "  --sequence rows|columns  how the files follow each other (default: the settings' preferred sequence)\n"
    "  --order alphabetical|a1|1a|11|aa  the file order pattern (default: the settings' preferred order)\n"
    "  --settings FILE.ini    take the settings from this file instead of the defaults\n"
    "  --set SECTION.KEY=VALUE  override one setting (repeatable), e.g. --set stitch.spreadingTolerance=3\n"
    "  --pixel-format 8|16|24 bits per pixel of the result (default: stitch.stitchedMapPixelIx)\n"
    "  -o, --output RESULT    the result map; its extension (.bmp .jpg .png .tif) chooses the file type\n"
    "  --quality Q            JPEG quality or PNG effort, 0 to 100 (default: stitch.compressionQuality)\n"
    "  --positions FILE.json  also write every map's cell, file, place in the result and correlation\n"
    "  --accept-ambiguous     take the best window of an ambiguous join instead of stopping (said on stderr)\n"
    "  -q, --quiet            no progress and no time split; ambiguous joins accepted are still reported\n"
    "  --calibration FORMAT[,FORMAT...]  write calibration files beside the result, as the save dialog does:\n"
    "                         map (Ozi Explorer), cal (Touratech QV), geo (GPS Tracker), gmw (Global Mapper),\n"
    "                         jpr (Fugawi), jgw (world file, named after the result's type), tab (MapInfo),\n"
    "                         mcx (GPSdash2), or all\n"
    "  --corners LAT_N,LON_W,LAT_S,LON_E  the result's edges in degrees (north latitude first), for --calibration\n"
    "  --pattern FILE.pgp     stitch the numbered images of a placemark grid by the grid's rules (FIRST_GRID_IMAGE\n"
    "                         or its folder); rows and columns come from the pattern, its corners calibrate\n"
    "  -h, --help             print this help and exit\n"
    "  --version              print the version and exit\n"
    "\n"
    "examples:\n"
    "  korvath-stitch maps/a1.jpg --rows 3 --cols 4 --order a1 -o joined.jpg --quality 90\n"
    "  korvath-stitch scans/01.png --rows 2 --cols 5 --order 11 --set stitch.horizontalOverlap=150 --pixel-format 24 \\\n"
    "                 -o atlas.tif --positions atlas.json --quiet\n"
    "  korvath-stitch captures/01.jpg --pattern alps.pgp --calibration map,jgw -o alps.jpg\n"
    "\n"
    "Exit status: 0 done, 1 a join could not be decided or is ambiguous, 2 bad arguments, settings or input,\n"
    "3 the result or the positions file could not be written.\n"
    "See korvath-stitch(1) for the settings keys that matter to scripts.\n";

namespace {

// The whole text must be a decimal int within [lowest, highest], both ends included. from_chars
// accepts no leading space or '+', so " 12", "+3", "12x" and "" all fail. "1000" fails for 1..999,
// and so does a value beyond int's range.
std::optional<int> Number(const std::string& text, int lowest, int highest)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// Also carries the "help" and "version" markers, which are not errors.
tParsedArguments Fail(std::string error)
{
    return {std::nullopt, std::move(error)};
}

// The entire text must parse as a double. The isfinite check rejects "inf" and "nan", which
// from_chars would otherwise accept.
std::optional<double> Degrees(const std::string& text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "47.5,11.0,47.4,11.2": the edges, or what is wrong with them.
std::optional<tMapCorners> Corners(const std::string& text, std::string& wrong)
{
    // There must be exactly four comma-separated fields, in the order north, west, south, east.
    const std::vector<std::string> parts = SplitText(text, ',');
    if (parts.size() != 4) {
        wrong = "--corners wants LAT_N,LON_W,LAT_S,LON_E, not " + text;
        return std::nullopt;
    }
    double value[4];
    static const char* const kNames[] = {"north latitude", "west longitude", "south latitude", "east longitude"};
    for (int k = 0; k < 4; ++k) {
        const std::optional<double> degrees = Degrees(parts[static_cast<size_t>(k)]);
        // Even positions are latitudes and are limited to ±90, and odd positions are longitudes,
        // limited to ±180. In "47.5,11.0,47.4,11.2", 47.5 and 47.4 are checked against 90, and
        // 11.0 and 11.2 against 180.
        const double limit = k % 2 == 0 ? 90 : 180;
        if (!degrees) {
            wrong = std::string("--corners: the ") + kNames[k] + " " + parts[static_cast<size_t>(k)] + " is no number";
            return std::nullopt;
        }
        if (std::abs(*degrees) > limit) {
            wrong = std::string("--corners: the ") + kNames[k] + " " + parts[static_cast<size_t>(k)] + " lies outside -"
                + (k % 2 == 0 ? "90..90" : "180..180");
            return std::nullopt;
        }
        value[k] = *degrees;
    }
    const tMapCorners corners{value[0], value[1], value[2], value[3]};
    // Equal latitudes fail too, so the map always has a height. Longitudes follow the same strict
    // rule below.
    if (corners.north <= corners.south) {
        wrong = "--corners: the north latitude " + parts[0] + " must lie north of the south latitude " + parts[2];
        return std::nullopt;
    }
    // A map across the 180th meridian would need longitudes beyond 180; such a map is not offered.
    if (corners.west >= corners.east) {
        wrong = "--corners: the west longitude " + parts[1] + " must lie west of the east longitude " + parts[3];
        return std::nullopt;
    }
    return corners;
}

} // namespace

// Options may come in any order. A repeated option overwrites the earlier value, except --set,
// which accumulates. The first failing argument ends the parse, so in "--rows x --help" the rows
// error is reported instead of the help.
tParsedArguments ParseStitchArguments(const std::vector<std::string>& args)
{
    tStitchArguments a;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the current option's value and advances the shared index past
        // it, so the loop does not read that value again as an option. At the last argument it
        // returns nothing and leaves the index alone.
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        if (arg == "--help" || arg == "-h")
            return Fail("help");
        if (arg == "--version")
            return Fail("version");
        if (arg == "--quiet" || arg == "-q") {
            a.quiet = true;
            continue;
        }
        if (arg == "--accept-ambiguous") {
            a.acceptAmbiguous = true;
            continue;
        }
        // Any argument that does not begin with '-' is taken as the first file. Values are
        // consumed through value() first, so a negative number after an option never reaches this
        // test.
        if (!arg.starts_with("-")) {
            if (!a.firstFile.empty())
                return Fail("more than one first file: " + a.firstFile + ", " + arg);
            a.firstFile = arg;
            continue;
        }
        // Every option not handled above takes a value, and the value is read before the name is
        // checked. A trailing "--bogus" therefore reports "needs a value", while "--bogus x"
        // reports "unknown option".
        const auto v = value();
        if (!v)
            return Fail(arg + " needs a value");
        if (arg == "--rows" || arg == "--cols") {
            const auto n = Number(*v, 1, 999);
            if (!n)
                return Fail(arg + " must be a number from 1 to 999, not " + *v);
            (arg == "--rows" ? a.rows : a.cols) = *n;
        } else if (arg == "--sequence") {
            if (*v != "rows" && *v != "columns")
                return Fail("--sequence must be rows or columns, not " + *v);
            a.sequence = *v == "rows" ? 1 : 2;
        } else if (arg == "--order") {
            if (*v != "alphabetical" && *v != "a1" && *v != "1a" && *v != "11" && *v != "aa")
                return Fail("--order must be alphabetical, a1, 1a, 11 or aa, not " + *v);
            a.order = *v;
        } else if (arg == "--settings") {
            a.settingsFile = *v;
        } else if (arg == "--set") {
            // Splits at the first '=' and the first '.'. A dot must come before the '=', with a
            // non-empty section before it and a non-empty key after it.
            // "stitch.spreadingTolerance=3" becomes ("stitch.spreadingTolerance", "3"). "a.b=x=y"
            // keeps "x=y" as its value, "a.b=" gives an empty value, and "a=b.c" fails.
            const size_t eq = v->find('=');
            const size_t dot = v->find('.');
            if (eq == std::string::npos || dot == std::string::npos || dot > eq || dot == 0 || dot + 1 == eq)
                return Fail("--set wants SECTION.KEY=VALUE, not " + *v);
            a.overrides.emplace_back(v->substr(0, eq), v->substr(eq + 1));
        } else if (arg == "--pixel-format") {
            // The range check only keeps from_chars honest. The explicit test is what limits the
            // value to 8, 16 or 24, so 12 is refused.
            const auto n = Number(*v, 8, 24);
            if (!n || (*n != 8 && *n != 16 && *n != 24))
                return Fail("--pixel-format must be 8, 16 or 24, not " + *v);
            a.pixelFormat = *n;
        } else if (arg == "-o" || arg == "--output") {
            a.output = *v;
        } else if (arg == "--quality") {
            const auto n = Number(*v, 0, 100);
            if (!n)
                return Fail("--quality must be a number from 0 to 100, not " + *v);
            a.quality = *n;
        } else if (arg == "--positions") {
            a.positionsFile = *v;
        } else if (arg == "--calibration") {
            std::string unknown;
            // A later --calibration replaces the earlier list of formats. It does not add to it.
            const auto formats = CalibrationFormats(*v, unknown);
            if (!formats)
                return Fail("--calibration: no format is named \"" + unknown
                            + "\" (map, cal, geo, gmw, jpr, jgw, tab, mcx or all)");
            a.calibrationFormats = *formats;
        } else if (arg == "--corners") {
            std::string wrong;
            // On failure the corners are left empty and the message Corners wrote becomes the
            // error.
            a.corners = Corners(*v, wrong);
            if (!a.corners)
                return Fail(wrong);
        } else if (arg == "--pattern") {
            a.patternFile = *v;
        } else {
            return Fail("unknown option " + arg);
        }
    }
    // These combination checks run in this order, and the first one that fails is the one
    // reported.
    if (a.firstFile.empty())
        return Fail("the first (top left) map file is missing");
    // With --pattern, rows and cols may stay 0, because the help text says the pattern supplies
    // them.
    if ((a.rows == 0 || a.cols == 0) && a.patternFile.empty())
        return Fail("--rows and --cols are required");
    // Exactly one of --corners and --pattern may supply the corners. --corners is only accepted
    // together with --calibration, and --calibration needs one of the two corner sources.
    if (a.corners && !a.patternFile.empty())
        return Fail("--corners and --pattern both give the corners; give one of them");
    if (a.corners && a.calibrationFormats.empty())
        return Fail("--corners needs --calibration to say which files to write");
    if (!a.calibrationFormats.empty() && !a.corners && a.patternFile.empty())
        return Fail("--calibration needs the corners: --corners LAT_N,LON_W,LAT_S,LON_E or --pattern FILE.pgp");
    if (a.output.empty())
        return Fail("the result file (-o) is missing");
    // error is left empty on success.
    return {a, {}};
}
