/*
 * Parses the capture command's arguments into tCaptureArguments. Every option except --help,
 * --version and --quiet takes the next argument as its value, which is range-checked at once. The
 * first error returns an empty result with its text; help and version come back the same way, with
 * the texts "help" and "version". Required options and the output's extension are checked after
 * the loop.
 */
#include "cli/CaptureArguments.h"

#include "cli/CalibrationFormatNames.h"
#include "imaging/ImageFiles.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

const char* const kCaptureUsage =
    "usage: korvath-capture --source builtin|IMAGE|TILE_FOLDER --center LAT,LON --altitude METRES\n"
    "                       --rows R --cols C [--view WxH] [--overlap PERCENT] [--pixel-format 8|16|24]\n"
    "                       -o RESULT.(bmp|jpg|png|tif) [--quality Q] [--calibration FORMAT[,FORMAT...]] [--quiet]\n";

const char* const kCaptureHelp =
    "Captures a large calibrated map from Korvath's own globe, tile by tile, without a window: the map\n"
    "view centred on LAT,LON seen from METRES is cut into R x C images, each taken from the altitude\n"
    "that shows one image per view, and joined into the result with nine calibration points.\n"
    "\n"
    "options:\n"
    "  --source builtin|IMAGE|FOLDER  the built-in world map (the default), a GeoTIFF or an image with a\n"
    "                         world file beside it, or a folder of XYZ map tiles (z/x/y.png)\n"
    "  --center LAT,LON       the map's centre in degrees (north and east positive)\n"
    "  --altitude METRES      the eye altitude of the whole map's view, above 0\n"
    "  --rows R               images down, 1 to 999\n"
    "  --cols C               images across, 1 to 999\n"
    "  --view WxH             the globe view in pixels (default 497x510, the capture window's)\n"
    "  --overlap PERCENT      overlap of neighbouring images, 0 to 90 (default 10)\n"
    "  --pixel-format 8|16|24 bits per pixel of the result (default 24)\n"
    "  -o, --output RESULT    the result; its extension (.bmp .jpg .png .tif) chooses the file type\n"
    "  --quality Q            JPEG quality or PNG effort, 0 to 100 (default 90)\n"
    "  --calibration FORMAT[,FORMAT...]  write calibration files beside the result, as the save dialog does:\n"
    "                         map, cal, geo, gmw, jpr, world (or jgw, pgw, tfw, bpw), tab, mcx, or all\n"
    "  --quiet                no progress on standard error\n"
    "  -h, --help             print this help and exit\n"
    "  --version              print the version and exit\n"
    "\n"
    "example:\n"
    "  korvath-capture --source alps.tif --center 46.55,8.0 --altitude 30000 --rows 4 --cols 4 \\\n"
    "                  -o alps.jpg --calibration map,world\n"
    "\n"
    "Exit status: 0 done, 1 the capture or the writing failed, 2 bad arguments, an unreadable source or a\n"
    "plan the result could not hold.\n";

namespace {

// No arguments, only the error text.
tParsedCaptureArguments Fail(std::string error) { return {std::nullopt, std::move(error)}; }

// strtod must consume the whole text, so "46.5x" fails, as do an empty text and inf or nan.
std::optional<double> Number(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// from_chars accepts neither a leading '+' nor blanks, so "+5" fails. Both bounds are inclusive.
std::optional<int> Whole(const std::string& text, int lowest, int highest)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// "A<sep>B" as two parts.
bool Pair(const std::string& text, char separator, std::string& a, std::string& b)
{
    // The text is split at the first separator only: "1x2x3" gives "1" and "2x3", which Whole then
    // refuses.
    const std::size_t at = text.find(separator);
    if (at == std::string::npos)
        return false;
    a = text.substr(0, at);
    b = text.substr(at + 1);
    return true;
}

} // namespace

tParsedCaptureArguments ParseCaptureArguments(const std::vector<std::string>& args)
{
    tCaptureArguments a;
    bool haveCentre = false, haveAltitude = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Taking a value advances i, so the loop's ++i moves past it. At the last argument there
        // is no value and this returns null.
        const auto value = [&]() -> const std::string* { return i + 1 < args.size() ? &args[++i] : nullptr; };
        // Checked before any value is taken, so these need none.
        if (arg == "--help" || arg == "-h")
            return Fail("help");
        if (arg == "--version")
            return Fail("version");
        if (arg == "--quiet") {
            a.quiet = true;
            continue;
        }
        // Any other argument takes a value before its name is checked, so an unknown last argument
        // is reported as needing a value.
        const std::string* v = value();
        if (!v)
            return Fail(arg + " needs a value");
        if (arg == "--source") {
            a.source = *v;
        } else if (arg == "--center") {
            std::string lat, lon;
            const auto la = Pair(*v, ',', lat, lon) ? Number(lat) : std::nullopt;
            const auto lo = la ? Number(lon) : std::nullopt;
            // Latitude is limited to 85 degrees, longitude to 180.
            if (!la || !lo || std::fabs(*la) > 85 || std::fabs(*lo) > 180)
                return Fail("--center: \"" + *v + "\" is no LAT,LON in degrees (latitude within 85, longitude within 180)");
            a.centreLat = *la;
            a.centreLon = *lo;
            haveCentre = true;
        } else if (arg == "--altitude") {
            const auto metres = Number(*v);
            if (!metres || *metres <= 0)
                return Fail("--altitude: \"" + *v + "\" is no altitude above 0 metres");
            a.altitude = *metres;
            haveAltitude = true;
        } else if (arg == "--rows" || arg == "--cols") {
            // --rows and --cols share the parser; the conditional picks the field that receives
            // the value.
            const auto n = Whole(*v, 1, 999);
            if (!n)
                return Fail(arg + ": \"" + *v + "\" is not a whole number from 1 to 999");
            (arg == "--rows" ? a.rows : a.cols) = *n;
        } else if (arg == "--view") {
            std::string w, h;
            const auto vw = Pair(*v, 'x', w, h) ? Whole(w, 16, 8192) : std::nullopt;
            const auto vh = vw ? Whole(h, 16, 8192) : std::nullopt;
            if (!vw || !vh)
                return Fail("--view: \"" + *v + "\" is no WIDTHxHEIGHT of 16 to 8192 pixels each");
            a.viewWidth = *vw;
            a.viewHeight = *vh;
        } else if (arg == "--overlap") {
            const auto n = Whole(*v, 0, 90);
            if (!n)
                return Fail("--overlap: \"" + *v + "\" is not a whole percentage from 0 to 90");
            a.overlap = *n;
        } else if (arg == "--pixel-format") {
            const auto n = Whole(*v, 8, 24);
            // from_chars range 8 to 24, then only 8, 16 or 24.
            if (!n || (*n != 8 && *n != 16 && *n != 24))
                return Fail("--pixel-format: \"" + *v + "\" is not 8, 16 or 24");
            a.pixelFormat = *n;
        } else if (arg == "-o" || arg == "--output") {
            a.output = *v;
        } else if (arg == "--quality") {
            const auto n = Whole(*v, 0, 100);
            if (!n)
                return Fail("--quality: \"" + *v + "\" is not a whole number from 0 to 100");
            a.quality = *n;
        } else if (arg == "--calibration") {
            std::string unknown;
            const auto formats = CalibrationFormats(*v, unknown);
            // The first unknown name is put in `unknown` for the message.
            if (!formats)
                return Fail("--calibration: no format is named \"" + unknown + "\"");
            a.calibrationFormats = *formats;
        } else {
            return Fail("unknown argument " + arg);
        }
    }
    // Checked in this order, so only the first missing item is reported.
    if (!haveCentre)
        return Fail("--center LAT,LON is missing");
    if (!haveAltitude)
        return Fail("--altitude METRES is missing");
    // Whole admits only 1 to 999, so a 0 here means the option was never given.
    if (a.rows == 0 || a.cols == 0)
        return Fail("--rows and --cols are both needed");
    if (a.output.empty())
        return Fail("-o RESULT is missing");
    // Refused here, before any source is opened.
    if (GraphicFormatOf(a.output) == tGraphicFormat::AllFiles)
        return Fail("the result must be a .bmp, .jpg, .png or .tif file, not " + a.output);
    return {a, {}};
}
