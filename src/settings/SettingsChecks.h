#pragma once
// The ranges the settings dialog offers, and the checks made with them. Loading keeps a value outside
// them as it is (the windows keep those rules); the batch command, which has no dialog, refuses such a
// value before it loads any map, and a window names it when an operation fails.

#include "settings/Settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniFile;

struct tDialogRange {
    const char* section;
    const char* key;
    int32_t minimum;
    int32_t maximum;
    const char* control; // the settings dialog's number field for it, or "" for a choice of items
};
const std::vector<tDialogRange>& DialogRanges();

// A stored key whose value cannot work: no number, no colour, or outside the dialog's range.
struct tSettingProblem {
    std::string name;  // "stitch.overlap"
    std::string value; // as written
    std::string range; // "1..10" for a number outside the range; empty otherwise
    bool isColour = false;
    // In English: "stitch.overlap=abc is no number", "stitch.overlap=-1 lies outside 1..10, the range
    // the settings dialog offers".
    std::string Text() const;
};

// The problem of the value text of one key; none for a sound value or a key that is not stored.
std::optional<tSettingProblem> SettingValueProblem(std::string_view section, std::string_view key, std::string_view value);

// The problems of every stored key the file holds, in the file's order of keys.
std::vector<tSettingProblem> SettingsFileProblems(const IniFile& ini);

// The record's values outside the dialog's ranges.
std::vector<tSettingProblem> OutOfRangeSettings(const tSettings& record);
