/*
 * Loads and stores the globe window's source, path and camera in section "globe". Numbers are read
 * strictly, and a missing, bad or out-of-range value falls back to the record's default.
 */
#include "settings/GlobeSettings.h"

#include "platform/IniFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

double ReadNumber(const IniFile& ini, const char* key, double fallback)
{
    const std::string text = ini.ReadString("globe", key, "");
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The text counts only if it is non-empty, strtod consumes all of it and the result is finite,
    // so "", "12.5x" and "inf" all give the fallback.
    return !text.empty() && end && *end == '\0' && std::isfinite(value) ? value : fallback;
}

std::string NumberText(double value)
{
    char text[64];
    // Nine significant digits, so 3000000 is written as "3000000" and 42.123456789 as
    // "42.1234568".
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

} // namespace

tGlobeSettings ReadGlobeSettings(const std::string& settingsPath)
{
    const IniFile ini(settingsPath);
    tGlobeSettings globe;
    globe.source = ini.ReadInteger("globe", "source", globe.source);
    // An unknown source such as 5 becomes 0, the built-in map, rather than keeping the file's
    // value.
    if (globe.source < 0 || globe.source > 2)
        globe.source = 0;
    globe.path = ini.ReadString("globe", "path", "");
    globe.latitude = ReadNumber(ini, "latitude", globe.latitude);
    globe.longitude = ReadNumber(ini, "longitude", globe.longitude);
    globe.range = ReadNumber(ini, "range", globe.range);
    return globe;
}

void WriteGlobeSettings(const std::string& settingsPath, const tGlobeSettings& globe)
{
    IniFile ini(settingsPath);
    ini.WriteInteger("globe", "source", globe.source);
    ini.WriteString("globe", "path", globe.path);
    ini.WriteString("globe", "latitude", NumberText(globe.latitude));
    ini.WriteString("globe", "longitude", NumberText(globe.longitude));
    ini.WriteString("globe", "range", NumberText(globe.range));
    // All five keys are written on every call, including a path that may be empty.
    ini.Save();
}
