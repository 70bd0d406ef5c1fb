#pragma once
// A small built-in pixel font (capital letters, digits and a few signs, 5 x 7 pixels) for the
// labels the procedural world map draws into its blocks without any font machinery.

#include <cstdint>
#include <string_view>

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = 6;

// Rows of the glyph, top first, bit 4 the leftmost pixel; a blank glyph for characters it lacks.
const std::uint8_t* GlyphRows(char c);

// Width in pixels of the text at `scale` (each font pixel drawn scale x scale).
inline int TextWidth(std::string_view text, int scale)
{
    return text.empty() ? 0 : (static_cast<int>(text.size()) * kGlyphAdvance - 1) * scale;
}
