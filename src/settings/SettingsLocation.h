#pragma once
// Where the settings file lives: KORVATH_INI names it outright; otherwise korvath.ini beside the
// program file when that folder is writable (portable use, the build folder) and the program is not
// installed into a prefix; otherwise $XDG_CONFIG_HOME/korvath/korvath.ini (default
// ~/.config/korvath/korvath.ini).

#include <string>

std::string SettingsFilePath(const std::string& programFolder);
