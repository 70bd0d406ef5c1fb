#pragma once
// What one count of the pixel comparison reads, and the vector kernels that make it. The plain loop
// in Correlation.cpp is the reference; every kernel here must give its result bit for bit.

#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"
#include "matrix/Correlation.h"

#include <array>
#include <cstdint>

// One window's count: the band rows over the target half, columns [first, last) of the band (the part
// of every row that lies inside the target half; rows outside it are skipped by the kernel).
struct tCountJob {
    const Bitmap* band = nullptr;
    const Bitmap* target = nullptr;
    const tColourPlanes* bandPlanes = nullptr;   // the noise-tolerant count only
    const tColourPlanes* targetPlanes = nullptr;
    tPoint window;
    int first = 0;
    int last = 0;
    uint8_t tolerance = 0;
};

// A row's last, partial step overlaps the one before it; loading these bytes from offset
// 32 - lanes + rest gives a mask whose last `rest` lanes are set, the ones not yet counted.
inline constexpr std::array<uint8_t, 64> kTailMaskBytes = [] {
    std::array<uint8_t, 64> bytes{};
    for (size_t i = 32; i < bytes.size(); ++i)
        bytes[i] = 0xFF;
    return bytes;
}();

// The spans a kernel of `lanes` byte lanes handles: at least one full step, and few enough steps per
// row that a byte lane counting one row's hits cannot overflow.
constexpr bool SpanFitsLanes(int count, int lanes)
{
    return count >= lanes && count <= 255 * lanes;
}

#if defined(__SSE2__)
int32_t CountHitsSse2(const tCountJob& job);
int32_t CountNearHitsSse2(const tCountJob& job);
#endif

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define KORVATH_HAVE_AVX2_KERNEL 1
int32_t CountHitsAvx2(const tCountJob& job);
int32_t CountNearHitsAvx2(const tCountJob& job);
#endif
