#pragma once
// Damaged map files for the window tests: what a reader must refuse, naming the file.

#include <cstdint>
#include <cstring>
#include <string>

// 1 KB of run-length BMP data claiming 40000 x 30000 pixels (1.2 gigapixels): an end mark at once.
inline std::string OversizedRunLengthBmp()
{
    std::string bytes(54 + 1024 + 4, '\0');
    const auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(10, 54 + 1024); // pixel data after the 256-entry palette
    put32(14, 40);
    put32(18, 40000);
    put32(22, 30000);
    bytes[26] = 1;
    bytes[28] = 8; // bits per pixel
    bytes[30] = 1; // run-length, 8 bits
    bytes[54 + 1024 + 1] = 1; // escape 0, 1: end of the picture
    return bytes;
}
