#pragma once
// Texts of the windows: a key translated into the program's language, then filled with its values
// (%s, %d; %% is a percent sign). The values are never translated: they are names and numbers.

#include <QString>

#include <string>
#include <vector>

QString Tr(const char* key, const std::vector<std::string>& values = {});
