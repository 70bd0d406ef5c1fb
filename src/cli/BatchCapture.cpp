/*
 * Runs the capture command from parsed arguments. It opens the map source, fills a capture request
 * and refuses a result too large for available memory before any engine exists. It then builds a
 * GlobeEngine, wraps it in a HeadlessGlobe and a HeadlessCaptureHost, and hands both to
 * RunCapture. Last, it saves the image with any calibration files. Failures before the engine
 * starts return kCaptureBadInput, and failures after it return kCaptureFailed; the progress lambda
 * and the closing bar line share `begin` and `total`.
 */
#include "cli/BatchCapture.h"

#include "cli/ProgressBar.h"
#include "earth/CaptureRun.h"
#include "earth/GlobeEngine.h"
#include "earth/GlobeFlight.h"
#include "earth/HeadlessGlobe.h"
#include "earth/MapSources.h"
#include "imaging/ImageFiles.h"
#include "platform/AvailableMemory.h"
#include "platform/KorvathError.h"
#include "viewer/CalibrationFiles.h"

#include <chrono>
#include <filesystem>
#include <ostream>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// "builtin" needs no path. Otherwise a folder opens as a tile folder and any other existing path
// as a geo image. The error_code overloads make a filesystem failure read as false instead of
// throwing, so it ends in the KorvathError that the caller turns into kCaptureBadInput.
std::shared_ptr<const MapSource> OpenSource(const std::string& source)
{
    if (source == "builtin")
        return OpenMapSource(tGlobeSourceKind::BuiltIn, {});
    std::error_code error;
    const bool folder = std::filesystem::is_directory(source, error);
    if (!folder && !std::filesystem::exists(source, error))
        throw KorvathError("%s: there is no such file or folder", {source});
    return OpenMapSource(folder ? tGlobeSourceKind::TileFolder : tGlobeSourceKind::GeoImage, source);
}

tPixelFormat FormatOf(const tCaptureArguments& a)
{
    // An unset format gives 24, and any value but 8 or 16 also gives 24-bit; the parser admits
    // only 8, 16 or 24.
    const int bits = a.pixelFormat.value_or(24);
    return bits == 8 ? tPixelFormat::pf8bit : bits == 16 ? tPixelFormat::pf16bit : tPixelFormat::pf24bit;
}

} // namespace

int RunBatchCapture(const tCaptureArguments& a, std::ostream& err)
{
    const Clock::time_point begin = Clock::now();
    std::shared_ptr<const MapSource> source;
    try {
        source = OpenSource(a.source);
    } catch (const KorvathError& error) {
        err << "korvath-capture: " << error.what() << "\n";
        return kCaptureBadInput;
    }

    tCaptureRequest request;
    request.centreLat = a.centreLat;
    request.centreLon = a.centreLon;
    request.mapAltitude = a.altitude;
    request.rows = a.rows;
    request.cols = a.cols;
    request.overlap = a.overlap;
    request.viewWidth = a.viewWidth;
    request.viewHeight = a.viewHeight;
    request.format = FormatOf(a);
    // Read once, so the size check below and RunCapture judge the same figure.
    request.availableBytes = AvailableMemoryBytes();
    // Nothing to wait for but the engine itself: no pause after a move, and the camera jumps.
    request.move.pauseAfterMove = 0;
    request.move.flightSpeed = kJumpSpeed;

    // Refused before the globe starts: a plan the result could not hold.
    try {
        // The plan and layout here serve only the size check and are dropped with the try block;
        // RunCapture gets just the request.
        const tCapturePlan plan = PlanTiles(a.viewWidth, a.viewHeight, a.rows, a.cols, a.overlap, a.altitude);
        const tCaptureLayout layout = LayoutCapture(plan, a.altitude);
        CheckCaptureSize(layout.resultWidth, layout.resultHeight, request.format, request.availableBytes);
    } catch (const KorvathError& error) {
        err << "korvath-capture: " << error.what() << "\n";
        return kCaptureBadInput;
    }

    // On a terminal the bar is redrawn in place with \r; otherwise each tile gets its own line, so
    // a log file stays readable.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    const int total = a.rows * a.cols;
    int done = 0;
    // Called by the host for each tile with its row and column. `done` is printed before it is
    // counted, so a 4 x 4 capture shows 0/16 up to 15/16 here, and the full 16/16 bar is drawn
    // after RunCapture returns.
    const auto progress = [&](int row, int col) {
        if (a.quiet)
            return;
        const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        if (terminal)
            err << "\r" << ProgressBarText(done, total, elapsed) << std::flush;
        else
            err << "tile " << row << "," << col << " of " << a.rows << " x " << a.cols << "\n";
        ++done;
    };

    try {
        tCameraInfo start;
        start.focusPointLatitude = a.centreLat;
        start.focusPointLongitude = a.centreLon;
        start.range = a.altitude;
        // Declared before globe and host, so the engine is destroyed after both of them; the host
        // holds only a reference to it.
        auto engine = std::make_shared<GlobeEngine>(source, start, a.viewWidth, a.viewHeight);
        HeadlessGlobe globe(engine);
        HeadlessCaptureHost host(*engine, 0.0, progress);
        tCaptureOutcome out = RunCapture(globe, host, request);
        if (!a.quiet && terminal)
            err << "\r" << ProgressBarText(total, total, std::chrono::duration<double>(Clock::now() - begin).count()) << "\n";

        const std::filesystem::path output(a.output);
        const std::string image = output.filename().string();
        const tGraphicFormat graphicFormat = GraphicFormatOf(a.output);
        std::vector<tOutputFile> texts;
        // Calibration comes from the records RunCapture returns and the result's own size, and it
        // is built only when a format was asked for.
        if (!a.calibrationFormats.empty())
            texts = CalibrationFileSet(a.calibrationFormats, graphicFormat,
                                       CalibrationOfMap(out.records, image, out.result.width(), out.result.height()));
        // An output without a folder part is written to the current folder.
        SaveMapFiles(output.has_parent_path() ? output.parent_path().string() : ".", image, out.result, graphicFormat,
                     request.format, a.quality.value_or(90), texts);
        if (!a.quiet)
            err << "result " << out.result.width() << " x " << out.result.height() << " (" << total << " images from "
                << static_cast<long long>(out.layout.eyeAltitude) << " m) written to " << a.output << "\n";
    } catch (const KorvathError& error) {
        // The leading newline ends a bar line that was left without one.
        err << "\nkorvath-capture: " << error.what() << "\n";
        return kCaptureFailed;
    } catch (const std::bad_alloc&) {
        err << "\nkorvath-capture: out of memory\n";
        return kCaptureFailed;
    }
    return kCaptureDone;
}
