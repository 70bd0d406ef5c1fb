#include "settings/SettingsLocation.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

std::string SettingsFilePath(const std::string& programFolder)
{
    if (std::string named = EnvironmentValue("KORVATH_INI"); !named.empty())
        return named;
    if (!programFolder.empty() && ::access(programFolder.c_str(), W_OK) == 0)
        return (std::filesystem::path(programFolder) / "korvath.ini").string();

    std::filesystem::path config = EnvironmentValue("XDG_CONFIG_HOME");
    if (config.empty() || config.is_relative())
        config = std::filesystem::path(EnvironmentValue("HOME")) / ".config";
    const std::filesystem::path folder = config / "korvath";
    std::error_code ignored; // a folder that cannot be made shows up as a failure to save, naming the file
    std::filesystem::create_directories(folder, ignored);
    return (folder / "korvath.ini").string();
}
