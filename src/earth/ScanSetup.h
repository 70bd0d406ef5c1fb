#pragma once
// The figures of the scan set-up page: the map's name, its size in bytes by pixel format, and the
// thousands-grouped number texts the planning pages show.

#include "imaging/PixelFormat.h"

#include <cstdint>
#include <ctime>
#include <string>

// "GE" and the time as yymmddhhnn: "GE2612130742" for 13 December 2026, 07:42.
std::string CaptureMapName(const std::tm& localTime);

// The pixel format of a pixel-format index: 0 8 bit, 1 16 bit, any other 24 bit.
tPixelFormat CapturePixelFormat(int pixelIx);
// Bytes of `pixels` pixels in that format (1, 2 or 3 per pixel).
std::uint64_t CaptureByteCount(std::uint64_t pixels, int pixelIx);

// A whole number with thousands separators: 1986348 -> "1,986,348" (or "1.986.348" with '.').
std::string GroupedNumber(std::uint64_t value, char separator = ',');
// Megabytes with one decimal and grouped thousands: "5.7 MB"; the decimal mark is the other one of
// ',' and '.'.
std::string MegabytesText(std::uint64_t bytes, char separator = ',');
