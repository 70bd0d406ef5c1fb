#include "matrix/BandDetail.h"

#include "imaging/BitmapGeometry.h"
#include "imaging/HalftonePalette.h"
#include "matrix/SearchImages.h"
#include "matrix/TargetArea.h"
#include "platform/Contract.h"

#include <algorithm>
#include <vector>

namespace {

// Pairs of colours more than two steps of the halftone cube apart in some channel: ink on fill, a
// coastline's pen on water. JPEG noise and its tinted 8 x 8 blocks move a plain fill by one step,
// sometimes two, and over the many plain pixels of a grown band those changes add up to a structure
// of their own that ties the band to the blocks instead of the map.
const tMatchTable& StrongChanges()
{
    static const tMatchTable table = [] {
        tMatchTable t {};
        const Palette& p = HalftonePalette();
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                t[static_cast<size_t>(a) * 256 + b] = std::abs(p[a].r - p[b].r) <= 2 * kNearColourStep
                    && std::abs(p[a].g - p[b].g) <= 2 * kNearColourStep
                    && std::abs(p[a].b - p[b].b) <= 2 * kNearColourStep;
        return t;
    }();
    return table;
}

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

    int32_t StructureAt(int t, int extent, int64_t pixels) const { return PerThousand(ChangesAt(t, extent), pixels); }

    int64_t ChangesAt(int t, int extent) const
    {
        return std::min(inner[t + extent] - inner[t], cross[t + extent - 1] - cross[t]);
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

// A band's best place across the join: its first line, and the structure there.
struct tPlace {
    int first = 0;
    int64_t changes = -1; // the lesser of both directions; -1 when no place fits
    int32_t structure = 0; // per thousand
    int32_t preferredStructure = 0; // at the preferred place, when it fits
    int lowest = 0, highest = -1; // the first lines that fit
    bool fits(int t) const { return t >= lowest && t <= highest; }
};

// The best place for a band of `alongExtent` x `acrossExtent` whose first line along the join is
// `alongFirst`, among the places that keep the start window far enough inside the target half for
// the target area of a band `reachExtent` across to reach as far either way. `offset` is the start
// window's first line across less the band's, which every place keeps; `preferred` wins among equal
// places. A grown band is held only by the reach of the band it grew from: its own target area is
// larger than the search needs and is shifted to fit the target half, which still leaves every window
// that the smaller band's area would have held.
tPlace BestPlace(const tJoinSetup& setup, const tMatchTable& match, int overlapSetting, int alongFirst, int alongExtent,
    int acrossExtent, int offset, int preferred, int reachExtent)
{
    tPlace place;
    const bool horizontal = IsHorizontalJoin(setup.direction);
    const Bitmap& source = *setup.sourceMap;
    const int lines = horizontal ? source.height() : source.width();
    const int targetLines = horizontal ? setup.targetHalfRect.height() : setup.targetHalfRect.width();
    // How far the search moves the window across the join either way (see ComputeTargetArea).
    const tAreaFactors factors = TargetAreaFactors(setup.direction, overlapSetting, false, false);
    const int reach = (reachExtent / 2 * (horizontal ? factors.ky : factors.kx)) / 2;
    place.lowest = std::max(0, reach - offset);
    place.highest = std::min(lines - acrossExtent, targetLines - acrossExtent - reach - offset);
    if (place.lowest > place.highest)
        return place;

    const tRect stripRect = horizontal ? tRect { alongFirst, 0, alongFirst + alongExtent, source.height() }
                                       : tRect { 0, alongFirst, source.width(), alongFirst + alongExtent };
    std::unique_ptr<Bitmap> cut;
    if (!CopyBitmapRect(&source, stripRect, cut) || !cut)
        return place;
    const Bitmap strip = HalftoneCopy(*cut);
    const LineChanges changes = CountLineChanges(strip, horizontal, match);
    const int64_t pixels = int64_t { alongExtent } * acrossExtent;
    place.first = preferred;
    place.structure = -1;
    for (int t = place.lowest; t <= place.highest; ++t) {
        const int32_t structure = changes.StructureAt(t, acrossExtent, pixels);
        // Among equal places the one nearest the preferred place wins.
        if (structure > place.structure
            || (structure == place.structure && std::abs(t - preferred) < std::abs(place.first - preferred))) {
            place.structure = structure;
            place.first = t;
        }
    }
    place.changes = changes.ChangesAt(place.first, acrossExtent);
    if (place.fits(preferred))
        place.preferredStructure = changes.StructureAt(preferred, acrossExtent, pixels);
    return place;
}

} // namespace

int32_t BandStructure(const Bitmap& halftone, tRect rect, const tMatchTable& match)
{
    KORVATH_EXPECTS(halftone.format() == tPixelFormat::pf8bit);
    KORVATH_EXPECTS(rect.left >= 0 && rect.top >= 0 && rect.right <= halftone.width() && rect.bottom <= halftone.height());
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
    // vertical one. Lines count across the join, positions along it.
    int& bandAlong = horizontal ? setup.bandLeft : setup.bandTop;
    int& bandAcross = horizontal ? setup.bandTop : setup.bandLeft;
    int& startAlong = horizontal ? setup.startWindow.x : setup.startWindow.y;
    int& startAcross = horizontal ? setup.startWindow.y : setup.startWindow.x;
    int& alongExtent = horizontal ? setup.bandWidth : setup.bandHeight;
    int& acrossExtent = horizontal ? setup.bandHeight : setup.bandWidth;
    const int t0 = bandAcross;
    const int offset = startAcross - t0;

    const tPlace usual
        = BestPlace(setup, match, overlapSetting, bandAlong, alongExtent, acrossExtent, offset, t0, acrossExtent);
    if (usual.changes < 0 || !usual.fits(t0))
        return slide; // a band near the map's edge is left where the geometry put it
    slide.structureBefore = slide.structureAfter = usual.preferredStructure;
    if (slide.structureBefore >= threshold)
        return slide;

    // No place has structure enough when the whole edge is plain near the band (open water, a
    // country fill); a larger band reaches further along the edge and into the overlap, where a
    // coastline or a lake may still fix the join. It grows in steps, to the smallest size whose best
    // place has as many changes as a band of the configured size at the threshold: a large band
    // with one short coastline is as decisive as a small band with it, although its structure per
    // pixel is lower. Only strong changes count for it (see StrongChanges). Along the join it stays
    // inside the expected overlap, a tenth of the overlap clear of either end, since the true overlap
    // may differ from the expected one.
    int alongFirst = bandAlong, newAlong = alongExtent, newAcross = acrossExtent;
    tPlace chosen = usual;
    if (usual.structure < threshold) {
        const int targetAlong = horizontal ? setup.targetHalfRect.width() : setup.targetHalfRect.height();
        const int overlap = targetAlong - (startAlong - bandAlong);
        const int nearHalf = (horizontal ? source.width() : source.height()) / 2;
        const int lowEnd = std::max(0, overlap / 10);
        const int highEnd = std::min(overlap - overlap / 10, nearHalf);
        const int twiceCentre = 2 * bandAlong + alongExtent;
        const int mostAlong
            = std::max(alongExtent, std::min({ twiceCentre - 2 * lowEnd, 2 * highEnd - twiceCentre, kMostGrownBand }));
        const int mostAcross = std::max(acrossExtent, kMostGrownBand);
        const int64_t wanted = int64_t { threshold } * alongExtent * acrossExtent;
        for (int step = 1; step <= kGrowthSteps; ++step) {
            const int along = alongExtent + (mostAlong - alongExtent) * step / kGrowthSteps;
            const int across = acrossExtent + (mostAcross - acrossExtent) * step / kGrowthSteps;
            if (along == alongExtent && across == acrossExtent)
                continue;
            const int first = (twiceCentre - along) / 2;
            // The grown band keeps its centre where it can.
            const int preferred = t0 + (acrossExtent - across) / 2;
            const tPlace grown = BestPlace(
                setup, StrongChanges(), overlapSetting, first, along, across, offset, preferred, acrossExtent);
            if (grown.changes >= 0 && grown.changes * 1000 >= wanted) {
                alongFirst = first;
                newAlong = along;
                newAcross = across;
                chosen = grown;
                break;
            }
        }
    }
    slide.shift = chosen.first - t0;
    slide.grownAlong = newAlong - alongExtent;
    slide.grownAcross = newAcross - acrossExtent;
    slide.structureAfter = chosen.structure;
    bandAcross += slide.shift;
    startAcross += slide.shift;
    startAlong += alongFirst - bandAlong;
    bandAlong = alongFirst;
    alongExtent = newAlong;
    acrossExtent = newAcross;
    return slide;
}
