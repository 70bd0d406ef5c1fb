/*
 * Converts colours to and from settings text through a table of named colours. Writing uses a name
 * when the value equals an entry in the table; reading tries every name before it tries numbers.
 */
#include "settings/ColorText.h"

#include "platform/AsciiCase.h"
#include "platform/IniFile.h"

#include <array>
#include <cstdio>

namespace {

struct NamedColor {
    const char* name;
    int32_t color;
};

constexpr std::array<NamedColor, 20> kNamedColors{{
    {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000}, {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
}};

} // namespace

std::string ColorToText(int32_t color)
{
    for (const NamedColor& named : kNamedColors)
        if (named.color == color)
            return named.name;
    // Any other value is written as "$" and eight upper-case hex digits of its unsigned bits, so
    // 0x123456 gives "$00123456" and -1 gives "$FFFFFFFF". The 16-byte buffer holds those 9
    // characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "$%08X", static_cast<uint32_t>(color));
    return text;
}

std::optional<int32_t> TextToColor(std::string_view text)
{
    for (const NamedColor& named : kNamedColors)
        if (EqualsIgnoringAsciiCase(text, named.name))
            return named.color;
    // A number must lie in 0..0x00FFFFFF, so negative text or "$FFFFFFFF" reads as no colour.
    const auto number = ParseIniInteger(text);
    if (!number || *number < 0 || *number > 0xFFFFFF)
        return std::nullopt;
    return number;
}
