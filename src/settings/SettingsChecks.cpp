/*
 * Checks setting values against the dialog's numeric ranges. SettingValueProblem looks a key up
 * among the stored keys and checks it by kind: a colour must parse, text always passes, and a
 * number must parse and lie within any dialog range for that key. SettingsFileProblems runs this
 * over every stored key a file holds. OutOfRangeSettings first writes a record into an in-memory
 * file, so a record and a file go through the same checks.
 */
#include "settings/SettingsChecks.h"

#include "settings/ColorText.h"
#include "settings/SettingsFile.h"
#include "platform/AsciiCase.h"
#include "platform/IniFile.h"

const std::vector<tDialogRange>& DialogRanges()
{
    // Built once, on the first call. Keys missing from this table accept any integer.
    static const std::vector<tDialogRange> ranges = {
        {"stitch", "continueSearch", 0, 2, ""},
        {"stitch", "stitchedMapPixelIx", 0, 2, ""},
        {"stitch", "minimumCorrelation", 20, 100, "seMinimumCorrelation"},
        {"stitch", "spreadingTolerance", 0, 32, "seSpreadingTolerance"},
        {"stitch", "overlap", 1, 10, ""},
        {"stitch", "SearchBandAcross", 10, 250, "seSearchBandAcross"},
        {"stitch", "SearchBandAlong", 10, 250, "seSearchBandAlong"},
        {"stitch", "horizontalOverlap", 10, 10000, "seHorizontalOverlap"},
        {"stitch", "verticalOverlap", 10, 10000, "seVerticalOverlap"},
        {"stitch", "proximity", 0, 16, "seProximity"},
        {"stitch", "defaultRows", 1, 99, "seDefaultRows"},
        {"stitch", "defaultCols", 1, 99, "seDefaultCols"},
        {"stitch", "preferredAlgorithm", 1, 5, ""},
        {"stitch", "preferredMapfilesSequence", 1, 2, ""},
        {"stitch", "preferredOrderOfMapfiles", 1, 5, ""},
        {"stitch", "compressionQuality", 1, 100, "seCompressionQuality"},
        {"gridpattern", "Overlap", 10, 25, "seGridOverlap"},
        {"plus", "compressionQuality", 1, 100, "sePlusCompressionQuality"},
        {"plus", "criticalNumOfPixels", 1, 999, "seCriticalNumOfPixels"},
        {"plus", "mapImagesOverlap", 0, 50, "seMapImagesOverlap"},
        {"plus", "pixelIx", 0, 2, ""},
        {"plus", "pauseAfterMove", 500, 10000, "sePauseAfterMove"},
    };
    return ranges;
}

std::string tSettingProblem::Text() const
{
    // With no range set, isColour picks the wording, e.g. "stitch.disaccordColor=xyz is no
    // colour".
    const std::string named = name + "=" + value;
    if (!range.empty())
        return named + " lies outside " + range + ", the range the settings dialog offers";
    return named + (isColour ? " is no colour" : " is no number");
}

std::optional<tSettingProblem> SettingValueProblem(std::string_view section, std::string_view key, std::string_view value)
{
    for (const tStoredKey& stored : StoredSettingsKeys()) {
        // Section and key match without regard to case. Every branch below returns, so only the
        // first matching stored key is checked.
        if (!EqualsIgnoringAsciiCase(stored.section, section) || !EqualsIgnoringAsciiCase(stored.key, key))
            continue;
        // The name uses the stored spelling, so a query for "STITCH"/"OVERLAP" reports
        // "stitch.overlap".
        tSettingProblem problem{stored.section + "." + stored.key, std::string(value), {}, false};
        if (stored.kind == tStoredKind::Colour) {
            problem.isColour = true;
            return TextToColor(value) ? std::nullopt : std::optional(problem);
        }
        if (stored.kind == tStoredKind::Text)
            return std::nullopt;
        const std::optional<int32_t> number = ParseIniInteger(value);
        if (!number)
            return problem;
        // An exact comparison is enough here because the stored names are already the canonical
        // spelling. Example: overlap 11 fails 1..10 and gets the range "1..10".
        for (const tDialogRange& range : DialogRanges())
            if (stored.section == range.section && stored.key == range.key
                && (*number < range.minimum || *number > range.maximum)) {
                problem.range = std::to_string(range.minimum) + ".." + std::to_string(range.maximum);
                return problem;
            }
        return std::nullopt;
    }
    // A key that is not stored is never a problem.
    return std::nullopt;
}

std::vector<tSettingProblem> SettingsFileProblems(const IniFile& ini)
{
    std::vector<tSettingProblem> problems;
    // Keys missing from the file are skipped rather than reported, and problems follow the order
    // of StoredSettingsKeys.
    for (const tStoredKey& stored : StoredSettingsKeys())
        if (const std::optional<std::string> value = ini.Read(stored.section, stored.key))
            if (std::optional<tSettingProblem> problem = SettingValueProblem(stored.section, stored.key, *value))
                problems.push_back(std::move(*problem));
    return problems;
}

std::vector<tSettingProblem> OutOfRangeSettings(const tSettings& record)
{
    // The file has no path and is used only in memory. WriteSettingsTo leaves out the application
    // keys, so language and placement are never checked here.
    IniFile ini("");
    WriteSettingsTo(ini, record);
    return SettingsFileProblems(ini);
}
