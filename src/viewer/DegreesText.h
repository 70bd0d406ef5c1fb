#pragma once
// Angles for display.

#include <string>

// The value in fixed-point notation with `decimals` decimals (limited to 0..8), always with "." as
// the decimal separator whatever the locale, followed by the degree sign: FormatDegrees(48.2083333, 5)
// gives "48.20833°". A value that rounds to zero shows without a minus sign.
std::string FormatDegrees(double value, int decimals);
