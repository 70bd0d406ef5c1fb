#include "matrix/FurtherLook.h"

#include "matrix/BandDetail.h"
#include "matrix/OverlapEstimate.h"
#include "matrix/SearchImages.h"
#include "matrix/SecondLook.h"

#include <algorithm>

namespace {

// A band shorter than this along or across the join compares too few pixels to decide anything.
constexpr int32_t kLeastBandExtent = 8;
// Estimated displacements tried, strongest first.
constexpr int kEstimatesTried = 3;

// Runs a search without a window: it examines its whole area and accepts its best only when that is
// at the offer threshold and no distant window matches as well.
class tLookHost final : public tSearchHost {
public:
    explicit tLookHost(const std::function<bool()>& goOn) : goOn_(goOn) {}
    void WindowExamined(const SelfSearch&) override
    {
        if (goOn_ && !goOn_()) {
            stopped_ = true;
            search_->Pause();
        }
    }
    void BestChanged(const SelfSearch&) override {}
    void Paused(const SelfSearch&) override {}
    int AskOffer(const std::vector<std::string>&, int) override { return 1; }
    bool ShowPreview(const SelfSearch&) override { return true; }
    void RequestClose() override {}

    SelfSearch* search_ = nullptr;
    bool stopped_ = false;

private:
    const std::function<bool()>& goOn_;
};

struct tLookResult {
    bool clear = false;
    bool ambiguous = false;
    bool stopped = false;
    tPoint window;
};

tLookResult Look(const tJoinSetup& setup, const tTargetArea& area, const Bitmap& targetHalf,
                 const std::function<bool()>& goOn)
{
    tSearchSettings settings = SearchSettingsOf(setup);
    settings.continueSearch = tContinueSearch::SearchOn; // the whole area
    settings.confirmStitch = false;
    settings.checkAmbiguity = true; // a join found away from its first search must be clear
    const Bitmap band = CutBand(setup);
    tLookHost host(goOn);
    SelfSearch search(targetHalf, band, SearchAreaOf(area, setup.startWindow), settings, host);
    host.search_ = &search;
    search.RunSearch(false);
    return {search.accepted(), search.heldForAmbiguity(), host.stopped_, search.resultWindow()};
}

tFurtherLook Decided(const tJoinSetup& setup, const tTargetArea& area, tPoint window, bool estimated)
{
    return {setup.bandLeft, setup.bandTop, setup.bandWidth, setup.bandHeight, setup.startWindow, area, window, estimated};
}

// The displacements (window corner minus band corner) a search over `area` examined.
bool Examined(const tJoinSetup& setup, const tTargetArea& area, tPoint offset)
{
    const int a = setup.bandWidth / 2, b = setup.bandHeight / 2;
    return offset.x >= area.minCentreX - a - setup.bandLeft && offset.x <= area.maxCentreX - a - setup.bandLeft
        && offset.y >= area.minCentreY - b - setup.bandTop && offset.y <= area.maxCentreY - b - setup.bandTop;
}

// [low, high) along one axis: the part of a source extent of `size` whose pixels land inside a
// target-half extent of `targetSize` when shifted by `offset`, within [0, limit).
void Span(int offset, int size, int targetSize, int limit, int& low, int& high)
{
    low = std::max(0, -offset);
    high = std::min({size, targetSize - offset, limit});
}

} // namespace

std::optional<tPoint> ClearWindow(const tJoinSetup& setup, const tTargetArea& area, const Bitmap& targetHalf,
                                  const std::function<bool()>& goOn)
{
    const tLookResult look = Look(setup, area, targetHalf, goOn);
    if (!look.clear)
        return std::nullopt;
    return look.window;
}

bool FurtherLookWanted(const tJoinSetup& setup, const SelfSearch& first)
{
    if (setup.gridStitch || first.accepted())
        return false;
    if (first.heldForAmbiguity())
        return SecondLookWanted(setup) || setup.options.findOverlap;
    // Undecided: the whole area was searched and nothing came near the minimum.
    return setup.options.findOverlap && first.exhausted() && !first.done();
}

bool PlaceBandAtDisplacement(tJoinSetup& setup, tPoint offset, tTargetArea& area)
{
    if (!setup.sourceMap)
        return false;
    const int ws = setup.sourceMap->width(), hs = setup.sourceMap->height();
    const int wt = setup.targetHalfRect.width(), ht = setup.targetHalfRect.height();
    const bool horizontal = IsHorizontalJoin(setup.direction);
    int x0, x1, y0, y1;
    Span(offset.x, ws, wt, horizontal ? ws / 2 : ws, x0, x1);
    Span(offset.y, hs, ht, horizontal ? hs : hs / 2, y0, y1);
    const int32_t along = horizontal ? setup.options.searchBandAlong : setup.options.searchBandAcross;
    const int32_t across = horizontal ? setup.options.searchBandAcross : setup.options.searchBandAlong;
    const int32_t w = std::min(along, x1 - x0), h = std::min(across, y1 - y0);
    if (w < kLeastBandExtent || h < kLeastBandExtent)
        return false;
    setup.bandWidth = w;
    setup.bandHeight = h;
    setup.bandLeft = x0 + (x1 - x0 - w) / 2;
    setup.bandTop = y0 + (y1 - y0 - h) / 2;
    setup.startWindow = {setup.bandLeft + offset.x, setup.bandTop + offset.y};
    if (setup.options.bandOnDetail)
        SlideBandOntoDetail(setup, MatchTable(PixelTestOf(setup.options)), setup.options.overlap);
    area = ComputeTargetArea(setup, setup.options.overlap);
    return true;
}

std::optional<tFurtherLook> LookFurther(const tJoinSetup& setup, const tTargetArea& area, const Bitmap& targetHalf,
                                        const SelfSearch& first, const std::function<bool()>& goOn)
{
    // 1. The same places with the widest band.
    if (first.heldForAmbiguity() && SecondLookWanted(setup)) {
        tJoinSetup wide = setup.Geometry();
        if (const std::optional<tTargetArea> wideArea = WidenBandForSecondLook(wide, area)) {
            const tLookResult look = Look(wide, *wideArea, targetHalf, goOn);
            if (look.stopped)
                return std::nullopt;
            if (look.clear)
                return Decided(wide, *wideArea, look.window, false);
        }
    }
    if (!setup.options.findOverlap || !setup.sourceMap)
        return std::nullopt;

    // 2. Where the pictures say the source map lies.
    const Bitmap& targetPicture = setup.targetHalf ? *setup.targetHalf : targetHalf;
    const tMapExtent targetExtent = IsHorizontalJoin(setup.direction)
        ? tMapExtent{setup.targetHalfRect.right, setup.targetHalfRect.height()}
        : tMapExtent{setup.targetHalfRect.width(), setup.targetHalfRect.bottom};
    for (const tDisplacementEstimate& estimate :
         EstimateDisplacements(*setup.sourceMap, targetPicture, setup.direction, targetExtent, kEstimatesTried)) {
        if (Examined(setup, area, estimate.offset))
            continue; // the first search has looked there
        tJoinSetup placed = setup.Geometry();
        tTargetArea placedArea;
        if (!PlaceBandAtDisplacement(placed, estimate.offset, placedArea))
            continue;
        tLookResult look = Look(placed, placedArea, targetHalf, goOn);
        if (look.stopped)
            return std::nullopt;
        if (look.clear)
            return Decided(placed, placedArea, look.window, true);
        if (look.ambiguous && SecondLookWanted(placed))
            if (const std::optional<tTargetArea> wideArea = WidenBandForSecondLook(placed, placedArea)) {
                look = Look(placed, *wideArea, targetHalf, goOn);
                if (look.stopped)
                    return std::nullopt;
                if (look.clear)
                    return Decided(placed, *wideArea, look.window, true);
            }
    }
    return std::nullopt;
}

void AdoptFurtherLook(tJoinSetup& setup, const tFurtherLook& look)
{
    setup.bandLeft = look.bandLeft;
    setup.bandTop = look.bandTop;
    setup.bandWidth = look.bandWidth;
    setup.bandHeight = look.bandHeight;
    setup.startWindow = look.startWindow;
}
