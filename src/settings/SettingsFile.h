#pragma once
// Reading and writing the settings record from and to the settings file.

#include "settings/Settings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class IniFile;

struct tWindowPlacement {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 525;
    int32_t height = 620;
};

struct tLoadedSettings {
    tSettings settings;
    tWindowPlacement mainWindow;
    bool languagePresent = false; // the file had application/language (the language prompt needs it)
};

// The record the file holds. A missing file, section or key, or a value that is no number, gives
// the default; loading enforces only the ranges of language, the graphic formats, viewArea and
// calibFormat, and keeps the low 8 bits of byte-wide keys.
tLoadedSettings LoadSettings(const std::string& path);
// The same from a file already read (the batch command applies its overrides to it first).
tLoadedSettings LoadSettingsFrom(const IniFile& ini);

// True for a key the settings file stores (section and key without regard to case).
bool IsStoredSettingsKey(std::string_view section, std::string_view key);

// How a stored key's value is written: free text, a number (flags too) or a colour.
enum class tStoredKind { Text, Number, Colour };
struct tStoredKey {
    std::string section;
    std::string key;
    tStoredKind kind;
};
// Every key the settings file stores, the main window's placement included, in the file's order.
std::vector<tStoredKey> StoredSettingsKeys();

// Writes the record's keys (all but the main window's placement) into `ini`, in memory.
void WriteSettingsTo(IniFile& ini, const tSettings& record);

// Writes every key of application, files, stitch, gridpattern and plus, keeping the rest of the file.
// The file is replaced atomically: on failure a KorvathError names the file and the old file stays whole.
void SaveSettings(const std::string& path, const tSettings& record, const tWindowPlacement& mainWindow);
