/*
 * Turns a comma list of calibration format names into format numbers 1 to 8. Each number is kept
 * once, in the order first named, and the first unknown name ends the parse.
 */
#include "cli/CalibrationFormatNames.h"

#include "imaging/ImageFiles.h"
#include "imaging/TextRoutines.h"
#include "platform/AsciiCase.h"

#include <algorithm>
#include <sstream>

std::optional<std::vector<int>> CalibrationFormats(const std::string& list, std::string& unknown)
{
    std::vector<int> formats;
    const auto add = [&formats](int format) {
        if (std::find(formats.begin(), formats.end(), format) == formats.end())
            formats.push_back(format);
    };
    for (const std::string& name : SplitText(list, ',')) {
        int format = 0;
        // An extension match sets the format; if two entries share a name, the later one wins.
        for (int k = 1; k < static_cast<int>(kCalibrationFormats.size()); ++k)
            if (EqualsIgnoringAsciiCase(name, kCalibrationFormats[static_cast<size_t>(k)].extension))
                format = k;
        // Each of these names gives format 6.
        for (const char* world : {"bpw", "pgw", "tfw", "world"})
            if (EqualsIgnoringAsciiCase(name, world))
                format = 6;
        // "all" adds 1 to 8 after whatever came before, skipping numbers already present: if "map"
        // is format 1, "map,all" gives 1 first and then 2 to 8.
        if (EqualsIgnoringAsciiCase(name, "all")) {
            for (int k = 1; k <= 8; ++k)
                add(k);
            continue;
        }
        if (format == 0) {
            unknown = name;
            return std::nullopt;
        }
        add(format);
    }
    return formats;
}

