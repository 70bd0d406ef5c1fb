#pragma once
// Pixel conversion between the bitmap formats, one row span at a time. Every conversion passes
// through 24-bit blue-green-red: 5- and 6-bit channels widen by bit replication (31 -> 255), so
// 16 -> 24 -> 16 is lossless; 8 bit goes to the nearest halftone entry.

#include "imaging/Colour.h"
#include "imaging/PixelFormat.h"

#include <cstdint>

// `count` pixels of `format` (8 bit looks its indices up in `palette`) to blue-green-red bytes.
void RowToBgr24(const std::uint8_t* source, tPixelFormat format, const Palette& palette,
                std::uint8_t* bgr, int count);

// `count` blue-green-red pixels to `format`; 8 bit gives halftone indices, 32 bit opaque alpha.
void RowFromBgr24(const std::uint8_t* bgr, tPixelFormat format, std::uint8_t* target, int count);

inline std::uint16_t PackRgb565(int r, int g, int b)
{
    return static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}
inline int Widen5(int v) { return v << 3 | v >> 2; }
inline int Widen6(int v) { return v << 2 | v >> 4; }
