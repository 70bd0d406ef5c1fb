#pragma once
// Colours as the program passes them around, and the colour table of 8-bit pictures.

#include <array>
#include <cstdint>

// 0x00BBGGRR, red in the low byte.
using Colour = std::uint32_t;

constexpr Colour MakeColour(int r, int g, int b)
{
    return static_cast<Colour>(r) | static_cast<Colour>(g) << 8 | static_cast<Colour>(b) << 16;
}
constexpr int RedOf(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

struct PaletteColour {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const PaletteColour&, const PaletteColour&) = default;
};
using Palette = std::array<PaletteColour, 256>;
