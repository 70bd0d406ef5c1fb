#pragma once
// Pixel formats of bitmaps. 8 bit is an index into the one fixed halftone palette, 16 bit is 5-6-5,
// 24 bit is blue, green, red; 32 bit (blue, green, red, alpha) exists only while TIFF files are decoded.

#include <cstdint>

enum class tPixelFormat : uint8_t { pf8bit, pf16bit, pf24bit, pf32bit };

// 8, 16, 24 or 32.
constexpr int BitsPerPixel(tPixelFormat format)
{
    switch (format) {
    case tPixelFormat::pf8bit: return 8;
    case tPixelFormat::pf16bit: return 16;
    case tPixelFormat::pf24bit: return 24;
    default: return 32;
    }
}

constexpr int BytesPerPixel(tPixelFormat format)
{
    switch (format) {
    // 8 bit: index into the colour table; 16 bit: 5-6-5 with red in bits 15..11; 24 bit: blue,
    // green, red bytes; 32 bit: blue, green, red, alpha bytes.
    case tPixelFormat::pf8bit: return 1;
    case tPixelFormat::pf16bit: return 2;
    case tPixelFormat::pf24bit: return 3;
    case tPixelFormat::pf32bit: return 4;
    }
    return 3;
}
