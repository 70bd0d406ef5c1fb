/*
 * Converts one span of pixels between a bitmap's format and packed blue-green-red bytes, in either
 * direction. Each function switches once on the format and loops over `count` pixels. The caller
 * provides buffers large enough for `count` pixels on both sides.
 */
#include "imaging/PixelConversion.h"

#include "imaging/HalftonePalette.h"

#include <cstring>

void RowToBgr24(const std::uint8_t* source, tPixelFormat format, const Palette& palette,
                std::uint8_t* bgr, int count)
{
    switch (format) {
    case tPixelFormat::pf8bit:
        for (int x = 0; x < count; ++x, bgr += 3) {
            const PaletteColour& c = palette[source[x]];
            bgr[0] = c.b;
            bgr[1] = c.g;
            bgr[2] = c.r;
        }
        break;
    case tPixelFormat::pf16bit:
        for (int x = 0; x < count; ++x, source += 2, bgr += 3) {
            // Little-endian: blue is in the low 5 bits, green in the middle 6 and red in the top
            // 5.
            const int v = source[0] | source[1] << 8;
            // Widen5(31) = 248 | 7 = 255; Widen5(16) = 128 | 4 = 132.
            bgr[0] = static_cast<std::uint8_t>(Widen5(v & 31));
            bgr[1] = static_cast<std::uint8_t>(Widen6((v >> 5) & 63));
            bgr[2] = static_cast<std::uint8_t>(Widen5(v >> 11));
        }
        break;
    case tPixelFormat::pf24bit:
        // The layouts are the same, so the bytes are copied unchanged.
        std::memcpy(bgr, source, static_cast<std::size_t>(count) * 3);
        break;
    case tPixelFormat::pf32bit:
        for (int x = 0; x < count; ++x, source += 4, bgr += 3) {
            // Alpha is dropped.
            bgr[0] = source[0];
            bgr[1] = source[1];
            bgr[2] = source[2];
        }
        break;
    }
}

void RowFromBgr24(const std::uint8_t* bgr, tPixelFormat format, std::uint8_t* target, int count)
{
    switch (format) {
    case tPixelFormat::pf8bit: {
        const halftone_detail::Tables& tables = halftone_detail::GetTables();
        for (int x = 0; x < count; ++x, bgr += 3)
            target[x] = NearestHalftoneIndex(tables, bgr[2], bgr[1], bgr[0]);
        break;
    }
    case tPixelFormat::pf16bit:
        for (int x = 0; x < count; ++x, bgr += 3, target += 2) {
            // The shift drops exactly the low bits that Widen5 and Widen6 filled, so a 16-bit
            // value survives the round trip through 24 bit.
            const std::uint16_t v = PackRgb565(bgr[2], bgr[1], bgr[0]);
            target[0] = static_cast<std::uint8_t>(v);
            target[1] = static_cast<std::uint8_t>(v >> 8);
        }
        break;
    case tPixelFormat::pf24bit:
        std::memcpy(target, bgr, static_cast<std::size_t>(count) * 3);
        break;
    case tPixelFormat::pf32bit:
        for (int x = 0; x < count; ++x, bgr += 3, target += 4) {
            target[0] = bgr[0];
            target[1] = bgr[1];
            target[2] = bgr[2];
            // The alpha byte is always 255 (opaque).
            target[3] = 255;
        }
        break;
    }
}
