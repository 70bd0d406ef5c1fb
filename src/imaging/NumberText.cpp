/*
 * Reads typed or KML numbers with either decimal separator and writes distances, without
 * consulting the process locale. ParseNumber picks the path: text holding a "." or "," goes
 * through a digit-by-digit reader, and any other text goes to from_chars through ParseFloat.
 * ParseLonLat and ParseRounded build on ParseNumber. FormatDistance converts units and formats
 * with to_chars.
 */
#include "imaging/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

// Seven digits keep `decimals` below 10^7, so it fits easily in uint64_t and `scale` stays an
// exact power of ten.
constexpr int kMaxDecimals = 7;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view SkipLeadingSpace(std::string_view text)
{
    // Space plus tab, line feed, vertical tab, form feed and carriage return: the C locale's white
    // space, tested without calling the locale-dependent isspace.
    while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
        text.remove_prefix(1);
    return text;
}

// The whole text as a C-notation floating-point number, independent of the process locale.
bool ParseFloat(std::string_view text, double& value)
{
    text = SkipLeadingSpace(text);
    // from_chars takes no leading "+", so it is removed here; a "-" directly after it must then be
    // refused by hand.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return false; // "+-1" is not a number, although from_chars would take the "-1"
    }
    const char* const end = text.data() + text.size();
    double parsed = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), end, parsed, std::chars_format::general);
    // ptr != end rejects trailing characters; out-of-range values come back as an error code;
    // isfinite rejects "inf" and "nan", which from_chars would accept.
    if (ec != std::errc() || ptr != end || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// Nearest integer with halves to the even neighbour, independent of the floating-point rounding
// mode. x - floor(x) is exact for every double, so the half test is exact too.
double RoundHalfEven(double x)
{
    const double lower = std::floor(x);
    const double diff = x - lower;
    if (diff < 0.5)
        return lower;
    if (diff > 0.5)
        return lower + 1.0;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

} // namespace

bool ParseNumber(std::string_view text, double& value)
{
    value = 0.0;
    // "." wins over ",": in "1,234.5" the integer part becomes "1,234", which fails at the comma.
    size_t p = text.find('.');
    if (p == std::string_view::npos)
        p = text.find(',');
    if (p == std::string_view::npos)
        return ParseFloat(text, value);

    // White space is skipped only before the sign, so "- 5.5" fails at the space.
    std::string_view integerPart = SkipLeadingSpace(text.substr(0, p));
    bool negative = false;
    // The sign is kept apart from the digits so that "-0.5" stays negative although its integer
    // part is 0.
    if (!integerPart.empty() && (integerPart.front() == '-' || integerPart.front() == '+')) {
        negative = integerPart.front() == '-';
        integerPart.remove_prefix(1);
    }
    if (integerPart.empty())
        return false;
    uint64_t magnitude = 0;
    for (char c : integerPart) {
        if (!IsDigit(c))
            return false;
        const auto digit = static_cast<uint64_t>(c - '0');
        // Refuses any step where magnitude * 10 + digit would pass the uint64_t maximum.
        if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }

    // The decimals as one integer over a power of ten: a single rounding instead of one per digit.
    uint64_t decimals = 0;
    double scale = 1.0;
    const std::string_view fractionPart = text.substr(p + 1);
    // An empty fraction is accepted ("3." reads 3). A non-digit among the first 7 decimals fails
    // ("1.5e3" fails at "e"), but anything after the seventh is never looked at.
    for (size_t i = 0; i < fractionPart.size() && i < kMaxDecimals; ++i) {
        if (!IsDigit(fractionPart[i]))
            return false;
        decimals = decimals * 10 + static_cast<uint64_t>(fractionPart[i] - '0');
        scale *= 10.0;
    }
    // "-2.05": magnitude 2, decimals 5, scale 100, giving 2.05, then negated to -2.05.
    const double magnitudeValue = static_cast<double>(magnitude) + static_cast<double>(decimals) / scale;
    value = negative ? -magnitudeValue : magnitudeValue;
    return true;
}

bool ParseLonLat(std::string_view text, tLatLon& point)
{
    const size_t firstComma = text.find(',');
    if (firstComma == std::string_view::npos)
        return false;
    const size_t secondComma = text.find(',', firstComma + 1);
    if (secondComma == std::string_view::npos)
        return false;
    tLatLon parsed;
    // KML order: the longitude comes before the latitude.
    if (!ParseNumber(text.substr(0, firstComma), parsed.longitude))
        return false;
    if (!ParseNumber(text.substr(firstComma + 1, secondComma - firstComma - 1), parsed.latitude))
        return false;
    // `parsed` is local, so a failure in either number leaves `point` unchanged.
    point = parsed;
    return true;
}

bool ParseRounded(std::string_view text, int32_t& value)
{
    value = 0;
    double number = 0.0;
    if (!ParseNumber(text, number))
        return false;
    // 2.5: floor 2, diff 0.5, fmod(2, 2) is 0, so 2. -2.5: floor -3, diff 0.5, fmod(-3, 2) is -1,
    // so -2.
    const double rounded = RoundHalfEven(number);
    // Checked before the cast, because converting an out-of-range double to int32_t is undefined
    // behaviour.
    if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(rounded);
    return true;
}

std::string FormatDistance(int32_t meters, bool metric, bool largeUnit, bool withUnit)
{
    constexpr double kMetersPerMile = 1609.344;
    constexpr double kFeetPerMeter = 3.28084;

    double number = 0.0;
    const char* unit = "";
    if (metric) {
        number = largeUnit ? meters / 1000.0 : static_cast<double>(meters);
        unit = largeUnit ? " km" : " m";
    } else {
        // 1500 m gives 1500 * 3.28084 = 4921.26 feet, written as "4921"; 1500 m metric and large
        // gives 1.5, written as "1.500".
        number = largeUnit ? meters / kMetersPerMile : meters * kFeetPerMeter;
        unit = largeUnit ? " mi" : " f";
    }

    // to_chars rounds like printf's "%.3f"/"%.0f" but never consults the locale.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number,
                                      std::chars_format::fixed, largeUnit ? 3 : 0);
    std::string text(buffer.data(), result.ptr);
    if (withUnit)
        text += unit;
    return text;
}
