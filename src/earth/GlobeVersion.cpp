/*
 * Checks a version against kLeastGlobeVersion by major, then minor, then build, and names editions
 * from a table.
 */
#include "earth/GlobeVersion.h"

#include <algorithm>

bool IsCompatibleGlobeVersion(const tGlobeVersion& v)
{
    if (v.appType == 6)
        return false;
    if (v.major != kLeastGlobeVersion.major)
        return v.major > kLeastGlobeVersion.major;
    if (v.minor != kLeastGlobeVersion.minor)
        return v.minor > kLeastGlobeVersion.minor;
    return v.build >= kLeastGlobeVersion.build;
}

std::string_view EditionName(std::uint8_t appType)
{
    // Clamping the index makes any edition number past the table read as its last entry.
    return kEditionNames[std::min<std::size_t>(appType, kEditionNames.size() - 1)];
}
