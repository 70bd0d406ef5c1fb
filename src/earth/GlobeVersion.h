#pragma once
// Which globe versions the capture works with, and how an incompatible one is named.

#include <array>
#include <cstdint>
#include <string_view>

// Edition names by edition number; an edition number above the table reads as the last entry.
inline constexpr std::array<std::string_view, 7> kEditionNames = {
    "Google Earth Enterprise", "Google Earth Pro", "Google Earth Plus", "Google Earth ?",
    "Google Earth ??",         "Google Earth",     "UNKNOWN"};

struct tGlobeVersion {
    int major = 0, minor = 0, build = 0;
    std::uint8_t appType = 0;
};

// The oldest version that offers every operation the capture uses.
inline constexpr tGlobeVersion kLeastGlobeVersion{4, 0, 2416, 0};

// Compatible unless older than kLeastGlobeVersion or of edition 6 (unknown).
bool IsCompatibleGlobeVersion(const tGlobeVersion& version);

std::string_view EditionName(std::uint8_t appType);
