/*
 * Reads the grid and calibration sections of a grid pattern file and checks that the numbered
 * images it implies exist. A file without a grid section comes back with isGridFile false and
 * nothing else read. A bad side throws, while a missing or bad corner only clears calibrated.
 */
#include "placemarks/GridPattern.h"

#include "imaging/NumberText.h"
#include "placemarks/GridNumbering.h"
#include "platform/IniFile.h"
#include "platform/KorvathError.h"

#include <filesystem>

namespace {

// A coordinate of the calibration section; above 1000 when it is missing or no number.
double Corner(const IniFile& file, const std::string& key)
{
    double value = 0.0;
    const std::optional<std::string> text = file.Read("calibration", key);
    // 1001 stands for "no value", so any result above 1000 marks the corner as missing.
    return text && ParseNumber(*text, value) ? value : 1001.0;
}

// Rows or columns of the grid; a value the matrix could not take names its key.
int GridSide(const IniFile& file, const std::string& key)
{
    // A missing key reads as 0 and fails the range check like any other bad value; the message
    // quotes the raw text, which is empty when the key is missing.
    const int value = file.ReadInteger("grid", key, 0);
    if (value < 1 || value > kMaxGridSide)
        throw KorvathError("Bad grid_pattern parameter %s=%s in %s: rows and columns lie in 1..%d\r\nThe stitch cannot be_started",
                           {key, file.Read("grid", key).value_or(""), file.path(), std::to_string(kMaxGridSide)});
    return value;
}

} // namespace

tGridPattern ReadGridPattern(const IniFile& file)
{
    tGridPattern pattern;
    pattern.isGridFile = file.SectionExists("grid");
    if (!pattern.isGridFile)
        return pattern;
    pattern.rows = GridSide(file, "NumRows");
    pattern.cols = GridSide(file, "NumCols");
    // Overlapping is not range-checked and defaults to 0.
    pattern.overlap = file.ReadInteger("grid", "Overlapping", 0);
    pattern.calibrated = file.SectionExists("calibration");
    for (int i = 0; i < 4 && pattern.calibrated; ++i) {
        const std::string p = "P" + std::to_string(i + 1);
        const double latitude = Corner(file, p + "lat"), longitude = Corner(file, p + "lon");
        // One unusable corner clears calibrated and ends the loop; corners already read stay in
        // the array.
        if (latitude > 1000.0 || longitude > 1000.0)
            pattern.calibrated = false;
        else
            pattern.corners[static_cast<size_t>(i)] = {latitude, longitude};
    }
    return pattern;
}

std::optional<std::string> FirstMissingGridImage(const std::string& folder, int count)
{
    for (int n = 1; n <= count; ++n) {
        const std::string path = GridImagePath(folder, n, count);
        std::error_code error;
        // The error_code overload never throws, so a path that cannot be checked counts as
        // missing.
        if (!std::filesystem::is_regular_file(path, error))
            return path;
    }
    return std::nullopt;
}
