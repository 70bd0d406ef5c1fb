#include "settings/SettingsLocation.h"

#include "app/KorvathVersion.h"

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

// A program installed into a prefix (cmake --install, the Debian package) sits in <prefix>/bin beside
// <prefix>/share/metainfo with its AppStream file. Its folder may be writable (root, ~/.local/bin),
// but settings beside it would be shared by every user, or lost among the programs.
bool IsInstalled(const std::filesystem::path& programFolder)
{
    std::error_code ignored;
    return programFolder.filename() == "bin"
        && std::filesystem::exists(programFolder.parent_path() / "share" / "metainfo"
                                       / (std::string(kKorvathAppId) + ".metainfo.xml"),
                                   ignored);
}

} // namespace

std::string SettingsFilePath(const std::string& programFolder)
{
    if (std::string named = EnvironmentValue("KORVATH_INI"); !named.empty())
        return named;
    if (!programFolder.empty() && ::access(programFolder.c_str(), W_OK) == 0
        && !IsInstalled(std::filesystem::path(programFolder).lexically_normal()))
        return (std::filesystem::path(programFolder) / "korvath.ini").string();

    std::filesystem::path config = EnvironmentValue("XDG_CONFIG_HOME");
    if (config.empty() || config.is_relative())
        config = std::filesystem::path(EnvironmentValue("HOME")) / ".config";
    const std::filesystem::path folder = config / "korvath";
    std::error_code ignored; // a folder that cannot be made shows up as a failure to save, naming the file
    std::filesystem::create_directories(folder, ignored);
    return (folder / "korvath.ini").string();
}
