#pragma once
// The vector count, written once for any register width. `V` names the instructions of one
// instruction set (the SSE2 and AVX2 kernels each define theirs, in an anonymous namespace of the
// translation unit built for it), so each kernel is an instance of the same loop.
//
// The AVX2 kernel's unit includes this file after switching its compiler target, so everything here
// has internal linkage: code built for AVX2 must not be shared with callers on other processors.

#include "matrix/CountKernels.h"

#include <algorithm>

namespace {

// Counts hits V::kLanes pixels a step. `rows` stands at the first band row inside the target half;
// rows.Hits(i) gives the hit mask of columns i.. of the span in the current row, rows.Next() moves on
// one row. Hits are counted in byte lanes across rows, flushed into 64-bit sums before a lane could
// overflow. A row whose span is no multiple of the lane count ends with one overlapping step whose
// already counted lanes are masked off, so no scalar tail runs.
template <class V, class Rows>
int32_t Count(int rowCount, int count, Rows rows)
{
    using Reg = typename V::Reg;
    const int fullSteps = count / V::kLanes;
    const int rest = count % V::kLanes;
    const Reg tail = V::Load(kTailMaskBytes.data() + 32 - V::kLanes + rest);
    const int rowsPerFlush = std::max(1, 255 / (fullSteps + (rest > 0)));

    Reg total = V::Zero();
    for (int first = 0; first < rowCount; first += rowsPerFlush) {
        const int last = std::min(rowCount, first + rowsPerFlush);
        Reg lanes = V::Zero();
        for (int r = first; r < last; ++r, rows.Next()) {
            for (int step = 0; step < fullSteps; ++step)
                lanes = V::Subtract(lanes, rows.Hits(step * V::kLanes));
            if (rest > 0)
                lanes = V::Subtract(lanes, V::And(rows.Hits(count - V::kLanes), tail));
        }
        total = V::AddLaneSums(total, lanes);
    }
    return V::Sum(total);
}

// The band rows that lie over the target half.
struct RowRange {
    int first = 0;
    int last = 0;
};
inline RowRange RowsInside(const tCountJob& job)
{
    return {std::max(0, -job.window.y), std::min(job.band->height(), job.target->height() - job.window.y)};
}

// One plane of the band and the same plane of the target half, walked row by row from the first
// column of the span.
struct PlanePair {
    const uint8_t* band;
    const uint8_t* target;
    size_t bandStride;
    size_t targetStride;
    void Next()
    {
        band += bandStride;
        target += targetStride;
    }
};
inline PlanePair IndicesAt(const tCountJob& job, int r)
{
    return {job.band->row(r) + job.first, job.target->row(job.window.y + r) + job.window.x + job.first,
            job.band->stride(), job.target->stride()};
}
inline PlanePair PlaneAt(const tCountJob& job, const std::vector<uint8_t>& band, const std::vector<uint8_t>& target, int r)
{
    const size_t bandWidth = static_cast<size_t>(job.band->width());
    const size_t targetWidth = static_cast<size_t>(job.target->width());
    return {band.data() + r * bandWidth + job.first,
            target.data() + static_cast<size_t>(job.window.y + r) * targetWidth + job.window.x + job.first, bandWidth,
            targetWidth};
}

// |a - b| <= tolerance on palette indices.
template <class V>
int32_t CountHits(const tCountJob& job)
{
    struct Rows {
        PlanePair index;
        typename V::Reg limit;
        auto Hits(int i) const { return V::AtMost(V::AbsoluteDifference(V::Load(index.band + i), V::Load(index.target + i)), limit); }
        void Next() { index.Next(); }
    };
    const RowRange rows = RowsInside(job);
    if (rows.last <= rows.first)
        return 0;
    return Count<V>(rows.last - rows.first, job.last - job.first, Rows{IndicesAt(job, rows.first), V::Splat(job.tolerance)});
}

// The palette test, or colours no further apart in any channel than the two cells reach and a shade.
template <class V>
int32_t CountNearHits(const tCountJob& job)
{
    struct Rows {
        PlanePair index, red, green, blue, reach;
        typename V::Reg limit, shade;
        auto Hits(int i) const
        {
            const auto r = V::AbsoluteDifference(V::Load(red.band + i), V::Load(red.target + i));
            const auto g = V::AbsoluteDifference(V::Load(green.band + i), V::Load(green.target + i));
            const auto b = V::AbsoluteDifference(V::Load(blue.band + i), V::Load(blue.target + i));
            const auto colour = V::Max(V::Max(r, g), b);
            // Reaches are at most 37 each: their sum and the shade fit a byte.
            const auto reaches = V::Add(V::Add(V::Load(reach.band + i), V::Load(reach.target + i)), shade);
            const auto indices = V::AbsoluteDifference(V::Load(index.band + i), V::Load(index.target + i));
            return V::Or(V::AtMost(indices, limit), V::AtMost(colour, reaches));
        }
        void Next()
        {
            index.Next();
            red.Next();
            green.Next();
            blue.Next();
            reach.Next();
        }
    };
    const RowRange rows = RowsInside(job);
    if (rows.last <= rows.first)
        return 0;
    const tColourPlanes& b = *job.bandPlanes;
    const tColourPlanes& t = *job.targetPlanes;
    const int r = rows.first;
    return Count<V>(rows.last - rows.first, job.last - job.first,
                    Rows{IndicesAt(job, r), PlaneAt(job, b.red, t.red, r), PlaneAt(job, b.green, t.green, r),
                         PlaneAt(job, b.blue, t.blue, r), PlaneAt(job, b.reach, t.reach, r), V::Splat(job.tolerance),
                         V::Splat(1)});
}

} // namespace
