/*
 * Runs the stitch command without any window. It reads the settings with the --set overrides and
 * checks the output's file type. It then collects the maps, either from a placemark grid pattern
 * or from file names by sequence and order, and runs StitchDriver with a BatchStitchHost that
 * answers every question itself. A finished stitch is composed, written with any calibration files
 * and positions JSON, and timed by phase. Exit statuses separate bad input (2), a failed join (1)
 * and a failed write (3); the host's failure text and search time are read by RunBatchStitch after
 * the run.
 */
#include "cli/BatchStitch.h"

#include "settings/SettingsChecks.h"
#include "settings/SettingsFile.h"
#include "cli/PositionsJson.h"
#include "cli/ProgressBar.h"
#include "i18n/Translator.h"
#include "imaging/ImageFiles.h"
#include "matrix/ComposeResult.h"
#include "matrix/MapFileOrder.h"
#include "matrix/MatrixLayout.h"
#include "matrix/SearchImages.h"
#include "matrix/UnattendedJoin.h"
#include "matrix/StitchDriver.h"
#include "matrix/StitchOptions.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "placemarks/GridHandOver.h"
#include "placemarks/GridPattern.h"
#include "platform/KorvathError.h"
#include "viewer/CalibrationFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// "a window 37 px away matches 2495 of 2500 pixels, the best 2497"
std::string RivalText(const SelfSearch& search)
{
    // Callers must first check that search.rival() is set. The distance is the larger of the x and
    // y offsets: a rival at (40, 10) against a best window at (3, 12) gives max(37, 2) = 37. The
    // pixel count is taken as int64_t so a large band cannot overflow int; a 50 x 50 band gives
    // 2500.
    const tRival& rival = *search.rival();
    const tPoint best = search.bestWindow();
    const int distance = std::max(std::abs(rival.window.x - best.x), std::abs(rival.window.y - best.y));
    const int64_t pixels = int64_t{search.band().width()} * search.band().height();
    return "a window " + std::to_string(distance) + " px away matches " + std::to_string(rival.hits) + " of "
        + std::to_string(pixels) + " pixels, the best " + std::to_string(search.bestHits());
}

// --pixel-format: 8, 16 or 24 bits (the arguments allow no other).
tPixelFormat PixelFormatOfBits(int bits)
{
    switch (bits) {
    case 8: return tPixelFormat::pf8bit;
    case 16: return tPixelFormat::pf16bit;
    default: return tPixelFormat::pf24bit;
    }
}

// A host with fixed answers: it always chooses the self-search, restarts a partial stitch,
// continues after every stitch and shows nothing. Only Join decides anything, and it records
// refusals in failure_ rather than asking.
class BatchStitchHost final : public tStitchHost {
public:
    BatchStitchHost(const tStitchOptions& options, std::ostream& err, bool quiet, bool acceptAmbiguous, int maps)
        : options_(options), err_(err), quiet_(quiet), acceptAmbiguous_(acceptAmbiguous), maps_(maps), bar_(::isatty(2) == 1)
    {
    }

    tStitchOptions CurrentOptions() const override { return options_; }
    tJoinAlgorithm ChooseAlgorithm(int32_t) override { return tJoinAlgorithm::SelfSearch; }
    tPartialStitchAnswer ContinueOrRestart(int) override { return tPartialStitchAnswer::Restart; }
    bool ContinueWithNextStitch(const tSingleMap&, const tSingleMap&) override { return true; }
    void MatrixChanged() override {}
    void HideSingleMaps() override {}

    // Each placed map moves the bar on by one.
    void MapPlaced(tSingleMap&) override
    {
        ++placed_;
        Progress();
    }

    // There are two paths. When the driver reports a dispute, no search runs and acceptAmbiguous_
    // alone decides. Otherwise UnattendedJoin searches and sets setup.accepted. Both paths add
    // their time to searchTime_, which is then subtracted from the load time in the summary.
    void Join(tJoinSetup& setup, const tSingleMap& source, const tSingleMap& target) override
    {
        const Clock::time_point start = Clock::now();
        if (setup.dispute) {
            // The join to the map above was accepted; the map's left neighbour puts it elsewhere.
            const std::string what = "the join of " + source.name + " to " + target.name + " is ambiguous: the join to "
                + setup.dispute->neighbourName + " places it " + std::to_string(setup.dispute->distance) + " px away";
            setup.accepted = acceptAmbiguous_;
            if (setup.accepted)
                err_ << (bar_ && !quiet_ ? "\n" : "") << "korvath-stitch: ambiguous join accepted: " << source.name
                     << " to " << target.name << " (the join to " << setup.dispute->neighbourName << " places it "
                     << setup.dispute->distance << " px away)\n";
            else
                failure_ = what + "; --accept-ambiguous takes the best";
            searchTime_ += Clock::now() - start;
            return;
        }
        UnattendedJoin join(setup);
        // Set before the search result is read below.
        if (acceptAmbiguous_)
            join.AcceptAmbiguous();
        const SelfSearch& search = join.search();
        if (search.rival()) {
            const std::string names = source.name + " to " + target.name;
            if (setup.accepted) // always said, even when quiet: the result may be wrong there
                err_ << (bar_ && !quiet_ ? "\n" : "") << "korvath-stitch: ambiguous join accepted: " << names << " ("
                     << RivalText(search) << ")\n";
            else
                failure_ = "the join of " + names + " is ambiguous: " + RivalText(search)
                    + "; --accept-ambiguous takes the best";
        } else if (!setup.accepted) {
            // No rival, yet the join was not accepted: the best correlation alone was too weak.
            failure_ = "the join of " + source.name + " to " + target.name
                + " cannot be decided: the best correlation is " + std::to_string(search.bestCorrelation()) + " %";
        }
        searchTime_ += Clock::now() - start;
    }

    void Progress()
    {
        if (quiet_)
            return;
        if (bar_) {
            const std::string line = ProgressBarText(placed_, maps_, Seconds(Clock::now() - start_));
            // Blanks over what is left of a longer line before it.
            err_ << "\r" << line << std::string(line.size() < shown_ ? shown_ - line.size() : 0, ' ') << std::flush;
            shown_ = line.size();
            // Once every map is placed the line is ended, so later messages start on a fresh line.
            if (placed_ == maps_)
                err_ << "\n";
        } else {
            err_ << "placed " << placed_ << "/" << maps_ << "\n";
        }
    }

    bool failed() const { return !failure_.empty(); }
    // Public so RunBatchStitch can read them after the driver returns; a non-empty failure_ makes
    // failed() true.
    std::string failure_;
    Clock::duration searchTime_{};

private:
    tStitchOptions options_;
    std::ostream& err_;
    bool quiet_;
    bool acceptAmbiguous_;
    int maps_;
    int placed_ = 0;
    bool bar_;
    // Set when the host is built, so the bar's elapsed time starts after the settings and maps
    // were read, not at `begin`.
    Clock::time_point start_ = Clock::now();
    size_t shown_ = 0; // characters of the bar's line on the terminal
};

// The settings: the file given (or the defaults) with the --set overrides applied.
std::optional<tSettings> ReadSettings(const tStitchArguments& a, std::ostream& err)
{
    // An empty name skips this check and the IniFile is opened with that empty name.
    if (!a.settingsFile.empty() && !std::filesystem::is_regular_file(a.settingsFile)) {
        err << "korvath-stitch: cannot read the settings file " << a.settingsFile << "\n";
        return std::nullopt;
    }
    IniFile ini(a.settingsFile);
    for (const auto& [name, value] : a.overrides) {
        // The name is split at its first '.'. A name with no '.' gives npos, and npos + 1 wraps to
        // 0, so "stitch" becomes section "stitch" and key "stitch"; IsStoredSettingsKey then
        // judges it.
        const std::string section = name.substr(0, name.find('.'));
        const std::string key = name.substr(name.find('.') + 1);
        if (!IsStoredSettingsKey(section, key)) {
            err << "korvath-stitch: no such setting: " << name << "\n";
            return std::nullopt;
        }
        // Overrides go into the same IniFile before the checks, so they are judged like the file's
        // own values.
        ini.WriteString(section, key, value);
    }
    // No dialog stands between these values and the search: one it would not offer (a band of -7
    // pixels, an overlap of -1 read as 255) is refused before any map is loaded.
    const std::vector<tSettingProblem> problems = SettingsFileProblems(ini);
    // Every problem is printed before refusing, so one run shows all bad values.
    for (const tSettingProblem& problem : problems)
        err << "korvath-stitch: " << problem.Text() << "\n";
    if (!problems.empty())
        return std::nullopt;
    return LoadSettingsFrom(ini).settings;
}

// A message as a user reads it: the key's words in English, then its values.
std::string MessageText(const KorvathError& error)
{
    // The search restarts at the replaced position; the single '\n' put there cannot match "\r\n",
    // so each pair is replaced once.
    std::string text = FillPlaceholders(TranslateText(error.key(), kEnglish), error.args());
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.replace(at, 2, "\n");
    return text;
}

// What a load of the maps found odd but read whole (extraneous bytes in a JPEG, say), each said once.
void ReportLoadWarnings(const tMapList& maps, std::ostream& err)
{
    // Called after the stitch, since maps are loaded during it.
    for (const tSingleMap& map : maps.maps)
        for (const std::string& warning : map.loadWarnings)
            err << "korvath-stitch: warning: " << warning << "\n";
}

// The batch command's own rules on top of the settings.
tStitchOptions BatchOptionsOf(const tSettings& record)
{
    tStitchOptions options = StitchOptionsOf(record);
    options.language = 0; // messages of a command line tool stay in English
    options.pauseAfter = false;
    // Maps are held only while a join needs them and loaded once more for the result: memory stays
    // about one result plus a few maps, whatever the matrix size. The result is the same.
    options.loadNotUntil = true;
    return options;
}

// An explicit --order wins, and "alphabetical" becomes the empty code. Otherwise the stored
// setting 1 to 5 picks from the table: 1 gives "", 2 gives "a1". A value out of range also gives
// "". An empty code skips the pattern check in MatrixMaps.
std::string OrderCode(const tStitchArguments& a, const tSettings& record)
{
    if (a.order)
        return *a.order == "alphabetical" ? std::string() : *a.order;
    static const char* const kCodes[] = {"", "a1", "1a", "11", "aa"};
    const int order = record.stitch.preferredOrderOfMapfiles;
    return (order >= 1 && order <= 5) ? kCodes[order - 1] : "";
}

// The maps of a matrix: collected from the first file by the sequence and the order, as "Load all
// maps" collects them.
bool MatrixMaps(const tStitchArguments& a, const tSettings& record, tMapList& maps, std::ostream& err)
{
    if (!std::filesystem::is_regular_file(a.firstFile)) {
        err << "korvath-stitch: cannot read " << a.firstFile << "\n";
        return false;
    }
    // Without --sequence, a stored 2 stays 2 and any other stored value becomes 1.
    const auto sequence = static_cast<tMapSequence>(a.sequence.value_or(record.stitch.preferredMapfilesSequence == 2 ? 2 : 1));
    const std::string code = OrderCode(a, record);
    if (!code.empty()) {
        // A pattern counts only if it is offered for this size and sequence.
        const auto offered = OfferedPatterns(a.rows, a.cols, sequence);
        if (std::find(offered.begin(), offered.end(), code) == offered.end()) {
            err << "korvath-stitch: the pattern " << code << " is not offered for " << a.rows << " x " << a.cols << " maps\n";
            return false;
        }
    }
    const std::string folder = std::filesystem::path(a.firstFile).parent_path().string();
    const tMapFileCollection collection =
        CollectMapFiles(a.firstFile, a.rows, a.cols, sequence, code, OrdinaryFilesIn(folder.empty() ? "." : folder));
    if (collection.firstMismatch) {
        err << "korvath-stitch: the file name " << collection.first << " does not correspond to the pattern " << code << "\n";
        return false;
    }
    // The list is sized to rows x cols first; any cell the collection left without a file is
    // refused below.
    RebuildMapList(maps, a.rows, a.cols);
    for (const tMapFileAssignment& cell : collection.assignments) {
        tSingleMap& map = maps.maps[static_cast<size_t>(mapIndex(maps, cell.row, cell.col))];
        map.name = cell.name;
        map.fileName = cell.fileName;
    }
    for (const tSingleMap& map : maps.maps)
        if (map.fileName.empty()) {
            err << "korvath-stitch: no file for row " << map.row << ", column " << map.col << "\n";
            return false;
        }
    return true;
}

// The placemark grid of --pattern, checked whole before any map is loaded: the pattern itself, its
// size against --rows and --cols, its corners when calibration files are wanted, and every image.
struct tBatchGrid {
    // The grid's hand-over data: its corners, image folder and join values.
    tGridHandOver handOver;
    // The grid's size from the pattern, used to build the map list.
    int rows = 0, cols = 0;
};

std::optional<tBatchGrid> ReadGrid(const tStitchArguments& a, std::ostream& err)
{
    // Returns std::nullopt_t, which each return converts into an empty std::optional<tBatchGrid>.
    const auto fail = [&err](const std::string& why) {
        err << "korvath-stitch: " << why << "\n";
        return std::nullopt;
    };
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(a.patternFile, ignored))
        return fail("--pattern: cannot read " + a.patternFile);
    tGridPattern pattern;
    try {
        pattern = ReadGridPattern(IniFile(a.patternFile));
    } catch (const KorvathError& error) {
        return fail("--pattern: " + MessageText(error));
    }
    if (!pattern.isGridFile)
        return fail("--pattern: " + a.patternFile + " is no placemark grid pattern file (it has no section \"grid\")");
    const std::string size = std::to_string(pattern.rows) + " x " + std::to_string(pattern.cols);
    // A 0 means the option was not given, so only given sizes are compared: --rows 3 with a 3 x 4
    // grid passes.
    if ((a.rows != 0 && a.rows != pattern.rows) || (a.cols != 0 && a.cols != pattern.cols))
        return fail("--rows and --cols differ from the grid of " + a.patternFile + " (" + size + ")");
    if (!a.calibrationFormats.empty() && !pattern.calibrated)
        return fail("--pattern: " + a.patternFile + " holds no corner coordinates (section \"calibration\", P1lat to P4lon)");
    const std::filesystem::path first(a.firstFile);
    // --first may name the image folder itself; otherwise its parent is used, or "." when it has
    // none.
    const std::string folder = std::filesystem::is_directory(first, ignored) ? first.string()
        : first.has_parent_path()                                            ? first.parent_path().string()
                                                                             : std::string(".");
    if (const std::optional<std::string> missing = FirstMissingGridImage(folder, pattern.images()))
        return fail("the grid image " + *missing + " is missing");
    return tBatchGrid{GridHandOverOf(pattern, folder, a.patternFile), pattern.rows, pattern.cols};
}

// The numbered images of the grid, in the grid's order.
bool GridMaps(const tBatchGrid& grid, tMapList& maps)
{
    // Returns true in every case; the bool only matches MatrixMaps in the caller's choice.
    RebuildMapList(maps, grid.rows, grid.cols);
    for (const tGridCellFile& cell : PlacemarkGridFiles(maps, grid.handOver.imageFolder)) {
        maps.maps[static_cast<size_t>(cell.index)].name = cell.name;
        maps.maps[static_cast<size_t>(cell.index)].fileName = cell.fileName;
    }
    return true;
}

// The result and its calibration files, as the map save dialog writes them for a map whose four
// corners were placed on the map's corners: corner coordinates of the image, (0, 0) to (W, H).
void SaveCalibratedMap(const tStitchArguments& a, const std::optional<tBatchGrid>& grid, const Bitmap& result,
                       tGraphicFormat imageFormat, tPixelFormat pixelFormat, int quality)
{
    std::array<tLatLon, 4> corners{}; // north-west, north-east, south-west, south-east
    if (grid)
        corners = grid->handOver.corners;
    else
        corners = {tLatLon{a.corners->north, a.corners->west}, tLatLon{a.corners->north, a.corners->east},
                   tLatLon{a.corners->south, a.corners->west}, tLatLon{a.corners->south, a.corners->east}};
    const int w = result.width(), h = result.height();
    const std::filesystem::path output(a.output);
    const std::string image = output.filename().string();
    // Each corner becomes one calibration point: for a 4000 x 3000 result, north-west sits at (0,
    // 0) and south-east at (4000, 3000).
    const tMapCalibration calibration{image, w, h,
                                      {{0, 0, corners[0].latitude, corners[0].longitude},
                                       {w, 0, corners[1].latitude, corners[1].longitude},
                                       {0, h, corners[2].latitude, corners[2].longitude},
                                       {w, h, corners[3].latitude, corners[3].longitude}}};
    SaveMapFiles(output.has_parent_path() ? output.parent_path().string() : ".", image, result, imageFormat, pixelFormat,
                 quality, CalibrationFileSet(a.calibrationFormats, imageFormat, calibration));
}

} // namespace

int RunBatchStitch(const tStitchArguments& a, std::ostream& err)
{
    const Clock::time_point begin = Clock::now();
    const std::optional<tSettings> record = ReadSettings(a, err);
    if (!record)
        return kStitchBadInput;
    const tStitchOptions options = BatchOptionsOf(*record);

    const tGraphicFormat outputFormat = GraphicFormatOf(a.output);
    // AllFiles stands for an unrecognised extension; it is refused before any map is read.
    if (outputFormat == tGraphicFormat::AllFiles) {
        err << "korvath-stitch: the result must be a .bmp, .jpg, .png or .tif file, not " << a.output << "\n";
        return kStitchBadInput;
    }
    std::optional<tBatchGrid> grid;
    if (!a.patternFile.empty()) {
        grid = ReadGrid(a, err);
        if (!grid)
            return kStitchBadInput;
    }
    tMapList maps;
    if (grid ? !GridMaps(*grid, maps) : !MatrixMaps(a, *record, maps, err))
        return kStitchBadInput;

    tStitchState state;
    // The map count sets the bar's full length.
    BatchStitchHost host(options, err, a.quiet, a.acceptAmbiguous, static_cast<int>(maps.maps.size()));
    Clock::duration composeTime{}, saveTime{};
    try {
        // Grid join values are passed only on the grid path; a matrix stitch gets none.
        StitchDriver driver(maps, state, host, grid ? std::optional(GridJoinValuesOf(grid->handOver)) : std::nullopt);
        driver.RunStitch(true);
        ReportLoadWarnings(maps, err);
        // Load warnings are printed first, so they appear even when the stitch failed.
        if (host.failed() || !driver.Finished()) {
            err << "\nkorvath-stitch: " << (host.failed() ? host.failure_ : "the stitch did not finish") << "\n";
            return kStitchJoinFailed;
        }
        const tPixelFormat format =
            a.pixelFormat ? PixelFormatOfBits(*a.pixelFormat) : PixelFormatOfIndex(record->stitch.stitchedMapPixelIx);
        CheckResultSize(maps); // before composing: a result the viewer refuses is not worth half a minute
        const Clock::time_point composeStart = Clock::now();
        // With loadNotUntil set, the maps are read again here for the result.
        const Bitmap result = ComposeStitchResult(maps, format, options.singleMaps8bit, options.loadNotUntil);
        composeTime = Clock::now() - composeStart;
        const Clock::time_point saveStart = Clock::now();
        const int quality = a.quality.value_or(record->stitch.compressionQuality);
        // The inner catch turns a write failure into kStitchWriteFailed; without it the outer
        // catch would report bad input.
        try {
            if (a.calibrationFormats.empty())
                SaveMapImage(a.output, result, outputFormat, format, quality);
            else
                SaveCalibratedMap(a, grid, result, outputFormat, format, quality);
        } catch (const KorvathError& error) {
            err << "korvath-stitch: " << MessageText(error) << "\n";
            return kStitchWriteFailed;
        }
        if (!a.positionsFile.empty()) {
            try {
                // The positions are written only after the image, so a failure here leaves the
                // image in place, and the message says so.
                WriteFileAtomically(a.positionsFile, PositionsJson(maps));
            } catch (const KorvathError& error) {
                err << "korvath-stitch: the result was written to " << a.output << ", but not the positions: "
                    << MessageText(error) << "\n";
                return kStitchWriteFailed;
            }
        }
        // The save time includes the positions file.
        saveTime = Clock::now() - saveStart;
        if (!a.quiet)
            err << "result " << result.width() << " x " << result.height() << " written to " << a.output << "\n";
    } catch (const KorvathError& error) {
        err << "\nkorvath-stitch: " << MessageText(error) << "\n";
        // Other KorvathErrors, such as those from CheckResultSize or composing, end as bad input.
        return kStitchBadInput;
    } catch (const std::bad_alloc&) {
        err << "\nkorvath-stitch: out of memory\n";
        return kStitchBadInput;
    }
    if (!a.quiet) {
        const Clock::duration total = Clock::now() - begin;
        // Load is the remainder: total minus search, compose and save, so settings, collection and
        // map reading all count here.
        err << "time: load " << Seconds(total - host.searchTime_ - composeTime - saveTime) << " s, search "
            << Seconds(host.searchTime_) << " s, compose " << Seconds(composeTime) << " s, save " << Seconds(saveTime)
            << " s, total " << Seconds(total) << " s\n";
    }
    return kStitchDone;
}
