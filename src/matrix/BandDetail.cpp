#include "matrix/BandDetail.h"

#include "imaging/BitmapGeometry.h"
#include "matrix/SearchImages.h"
#include "matrix/TargetArea.h"

#include <algorithm>
#include <vector>

namespace {

bool Differ(const tMatchTable& match, uint8_t a, uint8_t b)
{
    return match[static_cast<size_t>(a) * 256 + b] == 0;
}

int32_t PerThousand(int64_t changes, int64_t pixels)
{
    return pixels > 0 ? static_cast<int32_t>(changes * 1000 / pixels) : 0;
}

// Changes counted line by line along the slide: `inner[s]` between neighbours inside line s (a row
// of the band's columns for a horizontal join, a column of its rows for a vertical one), `cross[s]`
// between line s and line s + 1. A band covering lines t..t+E-1 then has sum(inner) changes in one
// direction and sum(cross) over t..t+E-2 in the other.
struct LineChanges {
    std::vector<int64_t> inner; // prefix sums: inner[s] = changes of lines 0..s-1
    std::vector<int64_t> cross;

    int32_t StructureAt(int t, int extent, int64_t pixels) const
    {
        const int64_t a = inner[t + extent] - inner[t];
        const int64_t b = cross[t + extent - 1] - cross[t];
        return PerThousand(std::min(a, b), pixels);
    }
};

LineChanges CountLineChanges(const Bitmap& strip, bool alongRows, const tMatchTable& match)
{
    const int lines = alongRows ? strip.height() : strip.width();
    LineChanges changes;
    changes.inner.assign(static_cast<size_t>(lines) + 1, 0);
    changes.cross.assign(static_cast<size_t>(lines) + 1, 0);
    for (int s = 0; s < lines; ++s) {
        int64_t inner = 0, cross = 0;
        if (alongRows) {
            const uint8_t* row = strip.row(s);
            const uint8_t* next = s + 1 < lines ? strip.row(s + 1) : nullptr;
            for (int i = 0; i < strip.width(); ++i) {
                inner += i + 1 < strip.width() && Differ(match, row[i], row[i + 1]);
                cross += next && Differ(match, row[i], next[i]);
            }
        } else {
            for (int r = 0; r < strip.height(); ++r) {
                const uint8_t* row = strip.row(r);
                inner += r + 1 < strip.height() && Differ(match, row[s], strip.row(r + 1)[s]);
                cross += s + 1 < lines && Differ(match, row[s], row[s + 1]);
            }
        }
        changes.inner[s + 1] = changes.inner[s] + inner;
        changes.cross[s + 1] = changes.cross[s] + cross;
    }
    return changes;
}

} // namespace

int32_t BandStructure(const Bitmap& halftone, tRect rect, const tMatchTable& match)
{
    int64_t horizontal = 0, vertical = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        const uint8_t* row = halftone.row(y);
        const uint8_t* next = y + 1 < rect.bottom ? halftone.row(y + 1) : nullptr;
        for (int x = rect.left; x < rect.right; ++x) {
            horizontal += x + 1 < rect.right && Differ(match, row[x], row[x + 1]);
            vertical += next && Differ(match, row[x], next[x]);
        }
    }
    return PerThousand(std::min(horizontal, vertical), int64_t { rect.width() } * rect.height());
}

tBandSlide SlideBandOntoDetail(tJoinSetup& setup, const tMatchTable& match, int overlapSetting, int32_t threshold)
{
    tBandSlide slide;
    if (!setup.sourceMap || setup.bandWidth <= 0 || setup.bandHeight <= 0)
        return slide;
    const bool horizontal = IsHorizontalJoin(setup.direction);
    const Bitmap& source = *setup.sourceMap;
    // The slide runs across the join: down the rows for a horizontal join, along the columns for a
    // vertical one. `t` is the band's first line, `extent` its size in lines.
    const int lines = horizontal ? source.height() : source.width();
    const int extent = horizontal ? setup.bandHeight : setup.bandWidth;
    const int t0 = horizontal ? setup.bandTop : setup.bandLeft;
    const int startAcross = horizontal ? setup.startWindow.y : setup.startWindow.x;
    const int targetLines = horizontal ? setup.targetHalfRect.height() : setup.targetHalfRect.width();
    // How far the search moves the window across the join either way (see ComputeTargetArea).
    const tAreaFactors factors = TargetAreaFactors(setup.direction, overlapSetting, false, false);
    const int reach = (extent / 2 * (horizontal ? factors.ky : factors.kx)) / 2;
    const int lowest = std::max(0, t0 - startAcross + reach);
    const int highest = std::min(lines - extent, t0 + targetLines - extent - startAcross - reach);
    if (t0 < lowest || t0 > highest)
        return slide; // a band near the map's edge is left where the geometry put it

    const tRect stripRect = horizontal ? tRect { setup.bandLeft, 0, setup.bandLeft + setup.bandWidth, source.height() }
                                       : tRect { 0, setup.bandTop, source.width(), setup.bandTop + setup.bandHeight };
    std::unique_ptr<Bitmap> cut;
    if (!CopyBitmapRect(&source, stripRect, cut) || !cut)
        return slide;
    const Bitmap strip = HalftoneCopy(*cut);
    const LineChanges changes = CountLineChanges(strip, horizontal, match);
    const int64_t pixels = int64_t { setup.bandWidth } * setup.bandHeight;

    slide.structureBefore = slide.structureAfter = changes.StructureAt(t0, extent, pixels);
    if (slide.structureBefore >= threshold)
        return slide;
    int best = t0;
    for (int t = lowest; t <= highest; ++t) {
        const int32_t structure = changes.StructureAt(t, extent, pixels);
        // Among equal places the one nearest the usual place wins.
        if (structure > slide.structureAfter
            || (structure == slide.structureAfter && std::abs(t - t0) < std::abs(best - t0))) {
            slide.structureAfter = structure;
            best = t;
        }
    }
    slide.shift = best - t0;
    (horizontal ? setup.bandTop : setup.bandLeft) += slide.shift;
    (horizontal ? setup.startWindow.y : setup.startWindow.x) += slide.shift;
    return slide;
}
