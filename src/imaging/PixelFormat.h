#pragma once
// Pixel formats of bitmaps. 8 bit is an index into the one fixed halftone palette, 16 bit is 5-6-5,
// 24 bit is blue, green, red; 32 bit (blue, green, red, alpha) exists only while TIFF files are decoded.

#include <cstdint>

enum class tPixelFormat : uint8_t { pf8bit, pf16bit, pf24bit, pf32bit };
