#pragma once
// The calibration formats of the batch commands' --calibration, by name.

#include <optional>
#include <string>
#include <vector>

// The save dialog's formats (1..8) by the names in its brackets ("Ozi Explorer 2.2 (map)"), each once;
// the world file answers to each of its image types' names and to "world" as well, "all" names every
// format. Empty, with the name in `unknown`, when a name is unknown.
std::optional<std::vector<int>> CalibrationFormats(const std::string& list, std::string& unknown);
