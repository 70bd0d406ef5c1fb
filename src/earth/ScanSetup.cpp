/*
 * Formats the scan set-up figures: a map name from the local time, the pixel format and byte count
 * for a pixel-format index, and texts for thousands-grouped numbers and megabytes.
 */
#include "earth/ScanSetup.h"

#include <cstdio>

std::string CaptureMapName(const std::tm& t)
{
    char text[16];
    std::snprintf(text, sizeof text, "GE%02d%02d%02d%02d%02d", (t.tm_year + 1900) % 100, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min);
    return text;
}

tPixelFormat CapturePixelFormat(int pixelIx)
{
    switch (pixelIx) {
    case 0: return tPixelFormat::pf8bit;
    case 1: return tPixelFormat::pf16bit;
    default: return tPixelFormat::pf24bit;
    }
}

std::uint64_t CaptureByteCount(std::uint64_t pixels, int pixelIx)
{
    return pixels * (pixelIx == 0 ? 1 : pixelIx == 1 ? 2 : 3);
}

std::string GroupedNumber(std::uint64_t value, char separator)
{
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits from it to the
        // end. For 1986348 that is before index 1 and index 4.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

std::string MegabytesText(std::uint64_t bytes, char separator)
{
    // Rounds to the nearest tenth of a 1048576-byte megabyte: 6000000 bytes gives 60524288 /
    // 1048576 = 57, which becomes "5.7 MB".
    const std::uint64_t tenths = (bytes * 10 + 524288) / 1048576;
    return GroupedNumber(tenths / 10, separator) + (separator == ',' ? '.' : ',') + std::to_string(tenths % 10) + " MB";
}
