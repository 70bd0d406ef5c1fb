#pragma once
// The one fixed 256-colour palette of all 8-bit bitmaps the program makes. Entries 0..215 are the
// 6 x 6 x 6 colour cube (index 36 r + 6 g + b over the levels 0, 51, 102, 153, 204, 255), entries
// 216..255 forty greys from 249 down to 6. Nearest colour means least squared RGB distance, ties to
// the lower index, no dithering: the same colour gives the same index in every map, which the
// correlation search relies on.

#include "imaging/Colour.h"

#include <array>
#include <cstdint>

const Palette& HalftonePalette();

// How far, in the channel that differs most, a colour that maps to each entry may lie from the
// entry's own colour: the reach of the entry's cell. Cube cells reach 25 or 26, grey cells up to 37
// where they cut into the cube, white and black 9. Two colours a shade apart may map to entries as far
// apart as their reaches together, but no further.
const std::array<std::uint8_t, 256>& HalftoneCellReach();

namespace halftone_detail {
struct Tables {
    std::uint8_t cubeLevel[256];   // nearest cube level 0..5 of a channel value
    std::uint16_t cubeError[256];  // squared distance of a channel value to that level
    std::uint8_t greyIndex[766];   // nearest grey entry (216..255) for a channel sum r + g + b
    std::uint8_t greyLevel[766];   // the grey value of that entry
};
const Tables& GetTables();
} // namespace halftone_detail

// The nearest halftone entry. The cube is a product grid, so its nearest entry is the nearest level
// per channel (the levels are 51 apart, an odd gap, so a channel never lies midway); the nearest grey
// depends only on r + g + b. The answer is the closer of the two, the cube on a tie (its indices are
// lower).
inline std::uint8_t NearestHalftoneIndex(const halftone_detail::Tables& t, int r, int g, int b)
{
    const int cubeIndex = 36 * t.cubeLevel[r] + 6 * t.cubeLevel[g] + t.cubeLevel[b];
    const int cubeDistance = t.cubeError[r] + t.cubeError[g] + t.cubeError[b];
    const int greyIndex = t.greyIndex[r + g + b];
    const int grey = t.greyLevel[r + g + b];
    const int greyDistance = (r - grey) * (r - grey) + (g - grey) * (g - grey) + (b - grey) * (b - grey);
    return static_cast<std::uint8_t>(greyDistance < cubeDistance ? greyIndex : cubeIndex);
}

inline std::uint8_t NearestHalftoneIndex(int r, int g, int b)
{
    return NearestHalftoneIndex(halftone_detail::GetTables(), r, g, b);
}

// Least squared distance over all 256 entries of any palette, ties to the lower index. The plain
// reference for tests, and the mapping for colour tables other than the halftone palette.
std::uint8_t NearestPaletteIndex(const Palette& palette, int r, int g, int b);
