/*
 * Turns typed latitude and longitude text into signed degrees and checks four calibration corners.
 * ParseTypedDegrees blanks out degree, minute and second marks, takes off one hemisphere letter,
 * splits the rest into one to three parts and combines them as degrees + minutes/60 +
 * seconds/3600. ReadTypedCorners parses each corner's latitude, then its longitude, stops at the
 * first failure, and then rejects any corner that repeats an earlier one, reporting where in
 * tTypedCorners.
 */
#include "viewer/TypedCorners.h"

#include "imaging/NumberText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace {

// The degree, minute and second marks people type, in UTF-8, besides blanks.
constexpr std::string_view kMarks[] = {"\xC2\xB0", "\xE2\x80\xB2", "\xE2\x80\xB3", "\xE2\x80\x99", "\xE2\x80\x9D", "'", "\"", "\xC2\xBA"};

// Every mark becomes a blank, so "47°30'" reads as "47 30 " before blanks and tabs are trimmed
// from both ends; text of blanks only gives an empty string.
std::string WithoutMarks(std::string_view text)
{
    std::string spaced(text);
    for (const std::string_view mark : kMarks)
        for (size_t at; (at = spaced.find(mark)) != std::string::npos;)
            spaced.replace(at, mark.size(), " ");
    const size_t first = spaced.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return spaced.substr(first, spaced.find_last_not_of(" \t") - first + 1);
}

// Splits at runs of blanks and tabs; empty text gives no parts.
std::vector<std::string> Parts(const std::string& text)
{
    std::vector<std::string> parts;
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string::npos)
            break;
        // find_first_of gives npos for the last part, which min turns into the text's end.
        const size_t stop = std::min(text.find_first_of(" \t", start), text.size());
        parts.push_back(text.substr(start, stop - start));
        at = stop;
    }
    return parts;
}

// The hemisphere letter's sign: +1, -1, or 0 when the letter is none of its kind.
int HemisphereSign(char letter, bool latitude)
{
    // The cast keeps characters above 127 from reaching toupper as negative values.
    switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'N': return latitude ? 1 : 0;
    case 'S': return latitude ? -1 : 0;
    case 'E': case 'O': return latitude ? 0 : 1;
    case 'W': return latitude ? 0 : -1;
    default: return 0;
    }
}

bool IsLetter(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

} // namespace

std::optional<double> ParseTypedDegrees(std::string_view text, bool latitude)
{
    std::string bare = WithoutMarks(text);
    // A hemisphere letter before or after the number, apart or stuck to it ("N 47.5", "47.5N").
    int hemisphere = 0;
    if (!bare.empty() && (IsLetter(bare.front()) || IsLetter(bare.back()))) {
        const bool front = IsLetter(bare.front());
        hemisphere = HemisphereSign(front ? bare.front() : bare.back(), latitude);
        if (hemisphere == 0)
            return std::nullopt;
        // Parsing again trims the blank that separated the letter, so "N 47.5" ends up as "47.5".
        // Only the front letter is removed when both ends are letters.
        bare = WithoutMarks(front ? std::string_view(bare).substr(1) : std::string_view(bare).substr(0, bare.size() - 1));
    }
    const std::vector<std::string> parts = Parts(bare);
    if (parts.empty() || parts.size() > 3)
        return std::nullopt;

    double value[3] = {0, 0, 0};
    for (size_t k = 0; k < parts.size(); ++k) {
        // Only the degrees carry a sign; only the last part a fraction.
        if (k > 0 && (parts[k][0] == '-' || parts[k][0] == '+'))
            return std::nullopt;
        if (!ParseNumber(parts[k], value[k]))
            return std::nullopt;
        // A part with '.', ',', 'e' or 'E' counts as a fraction, so "47.5 30" fails.
        const bool fraction = parts[k].find_first_of(".,eE") != std::string::npos;
        if (fraction && k + 1 < parts.size())
            return std::nullopt;
        if (k > 0 && (value[k] < 0 || value[k] >= 60))
            return std::nullopt;
    }
    // The sign comes from the text, not the value: for "-0 30", value[0] is -0, so degrees = 0 +
    // 0.5, and negating gives -0.5.
    const bool negative = parts[0][0] == '-';
    if (negative && hemisphere != 0)
        return std::nullopt;
    // "47 30 15" gives 47 + 0.5 + 0.0041667 = 47.5041667.
    double degrees = std::abs(value[0]) + value[1] / 60 + value[2] / 3600;
    if (negative || hemisphere < 0)
        degrees = -degrees;
    // The range is checked after combining, so latitude "90 0 1" fails.
    if (std::abs(degrees) > (latitude ? 90.0 : 180.0))
        return std::nullopt;
    return degrees;
}

tTypedCorners ReadTypedCorners(const tTypedCornerTexts& texts)
{
    tTypedCorners typed;
    for (int k = 0; k < 4; ++k)
        for (int field = 0; field < 2; ++field) {
            // Field 0 is the latitude.
            const std::optional<double> degrees = ParseTypedDegrees(texts[static_cast<size_t>(k)][static_cast<size_t>(field)], field == 0);
            if (!degrees) {
                // The fields are checked in order, corner 0 latitude, then corner 0 longitude, and
                // so on; corners after the failing field keep their defaults.
                typed.badCorner = k;
                typed.badField = field;
                return typed;
            }
            tLatLon& corner = typed.corners[static_cast<size_t>(k)];
            (field == 0 ? corner.latitude : corner.longitude) = *degrees;
        }
    // Two corners at one place give no calibration: the map would have no extent between them.
    for (int k = 1; k < 4; ++k)
        for (int earlier = 0; earlier < k; ++earlier) {
            const tLatLon& a = typed.corners[static_cast<size_t>(earlier)];
            const tLatLon& b = typed.corners[static_cast<size_t>(k)];
            // The comparison is exact, but "47.5" and "47 30" both come to 47.5 and count as the
            // same place.
            if (a.latitude == b.latitude && a.longitude == b.longitude) {
                typed.badCorner = k;
                typed.badField = 0;
                typed.sameAsCorner = earlier;
                return typed;
            }
        }
    return typed;
}
