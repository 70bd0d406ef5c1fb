#include "viewer/DegreesText.h"

#include <algorithm>
#include <charconv>

std::string FormatDegrees(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 8);
    // to_chars never consults the locale. 400 characters hold any double in fixed notation.
    char text[400];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string result = error == std::errc{} ? std::string(text, end) : std::string("?");
    if (result.size() > 1 && result[0] == '-' && result.find_first_of("123456789") == std::string::npos)
        result.erase(0, 1);
    return result + "\u00B0";
}
