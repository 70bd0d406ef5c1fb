#pragma once
// A generated picture with the traits of a scanned or captured map: smooth shaded areas, sharp road
// and grid lines, fine noise. The codecs' speed depends on content, so the benchmarks all use this one.

#include "imaging/Bitmap.h"

#include <algorithm>
#include <cstdint>

inline Bitmap MapLikeImage(int width, int height)
{
    Bitmap bitmap(width, height, tPixelFormat::pf24bit);
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = bitmap.row(y);
        for (int x = 0; x < width; ++x, p += 3) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = static_cast<int>(noise >> 28) - 8;
            const bool land = ((x / 97) ^ (y / 83)) % 3 != 0;
            int r = land ? 200 + (x % 40) : 150, g = land ? 210 - (y % 30) : 190, b = land ? 160 : 230;
            if (x % 256 == 0 || y % 256 == 0 || (x + 2 * y) % 701 < 3) { // grid and roads
                r = 120;
                g = 60;
                b = 40;
            }
            p[0] = static_cast<std::uint8_t>(std::clamp(b + grain, 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(g + grain, 0, 255));
            p[2] = static_cast<std::uint8_t>(std::clamp(r + grain, 0, 255));
        }
    }
    return bitmap;
}
