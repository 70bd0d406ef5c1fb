#pragma once
// Colours as the settings file writes them: the name of a standard colour where it has one
// ("clRed"), otherwise "$" and eight hexadecimal digits of 0x00BBGGRR (red in the low byte).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

std::string ColorToText(int32_t color);
// A standard colour name (any case), "$hex", "0xhex" or decimal text of a colour 0..0x00FFFFFF;
// anything else is no colour.
std::optional<int32_t> TextToColor(std::string_view text);
