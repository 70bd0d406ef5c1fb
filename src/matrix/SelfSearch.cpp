/*
 * Runs the self-search as a state machine driven by RunSearch, Resume and the host's answers. The
 * spiral calls Examine for each centre; Examine counts hits through CorrelateAt, stores them in
 * areaHits_ and passes the window to ConsiderWindow. Once a window reaches the minimum, or the
 * whole area is walked and the best clears OfferThreshold, ReachedMinimum or OfferResult decides
 * whether to ask, preview, continue or accept. Acceptance goes through HoldForAmbiguity and, when
 * the search itself decided, through RefinedWindow. searchDecides_ and overrideAmbiguity_ are set
 * with std::exchange around these calls and restored afterwards.
 */
#include "matrix/SelfSearch.h"

#include "matrix/Correlation.h"
#include "platform/Contract.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// The answers to the offer of the best window.
enum class tOfferAnswer : uint8_t { Break, AcceptBest, Preview, ContinueSearch };

// The offer lists "accept" first, then the preview entry and the continue entry as far as offered:
// without a preview entry, "Continue stitch" is the second entry.
tOfferAnswer OfferAnswerOfEntry(int entry, bool withPreview, bool withContinue)
{
    // Example: without a preview but with a continue entry, the entries are {accept, continue}, so
    // answer 2 means ContinueSearch. 0 and any unknown number mean Break.
    switch (entry) {
    case 1: return tOfferAnswer::AcceptBest;
    case 2: return !withPreview && withContinue ? tOfferAnswer::ContinueSearch : tOfferAnswer::Preview;
    case 3: return tOfferAnswer::ContinueSearch;
    default: return tOfferAnswer::Break;
    }
}

// Beyond this many window positions the area's hits are not kept (about 16 MB); the ambiguity check
// then compares every window afresh.
constexpr int64_t kMostKeptHits = 4 << 20;

// Both bounds are inclusive, and the product is taken in 64 bits. Example: x 0..9 and y 0..4 give
// 10 × 5 = 50 centres. An area with max below min yields zero or less, and then no hits are kept.
int64_t CentresOf(const tSearchArea& area)
{
    return int64_t{area.maxCentreX - area.minCentreX + 1} * (area.maxCentreY - area.minCentreY + 1);
}

} // namespace

// The noise term is three standard deviations of sqrt(2 × misses). Example: 50 misses give
// sqrt(100) = 10, so the margin is 8 + 30 = 38. Negative misses count as 0, giving 8.
int32_t AmbiguityMargin(int32_t bestMisses)
{
    return kAmbiguityMarginPixels + static_cast<int32_t>(std::ceil(3 * std::sqrt(2.0 * std::max(bestMisses, 0))));
}

SelfSearch::SelfSearch(const Bitmap& targetHalf, const Bitmap& band, const tSearchArea& area,
                       const tSearchSettings& settings, tSearchHost& host)
    : targetHalf_(targetHalf), band_(band), area_(area), settings_(settings), host_(host)
{
    KORVATH_EXPECTS(targetHalf.format() == tPixelFormat::pf8bit && band.format() == tPixelFormat::pf8bit);
    // The target half does not change during a search, so its planes are built once here; the
    // band's planes are rebuilt in Reset.
    if (settings_.nearColours)
        targetPlanes_ = ColourPlanesOf(targetHalf_);
    Reset(area);
}

void SelfSearch::Reset(const tSearchArea& area)
{
    area_ = area;
    done_ = false;
    exhausted_ = false;
    ring_ = 0;
    counter_ = 0;
    bestHits_ = 0;
    bestCorrelation_ = 0;
    bestWindow_ = area.startWindow;
    currentWindow_ = area.startWindow;
    // The band editor may have cut a new band.
    if (settings_.nearColours)
        bandPlanes_ = ColourPlanesOf(band_);
    const int64_t centres = CentresOf(area);
    // Hits are kept only for 1..kMostKeptHits centres. Otherwise the vector stays empty, and
    // Examine and StrongestRival skip storing and reading hits.
    areaHits_.assign(centres > 0 && centres <= kMostKeptHits ? static_cast<size_t>(centres) : 0, -1);
    rival_.reset();
    reportedBest_.reset();
    overrideAmbiguity_ = false;
}

void SelfSearch::AdoptChangedSettings(const tSearchSettings& settings)
{
    // The comparison stays as it started, so that its correlations stay comparable.
    const tSearchSettings kept = settings_;
    // The new settings replace the old ones except for minCorrelation, tolerance and nearColours,
    // which are copied back from the search's start.
    settings_ = settings;
    settings_.minCorrelation = kept.minCorrelation;
    settings_.tolerance = kept.tolerance;
    settings_.nearColours = kept.nearColours;
}

int32_t SelfSearch::Count(tPoint window) const
{
    if (settings_.nearColours)
        return CountNearHits(band_, bandPlanes_, targetHalf_, targetPlanes_, window, settings_.tolerance);
    return CountHits(band_, targetHalf_, window, settings_.tolerance);
}

int32_t SelfSearch::CorrelateAt(tPoint window)
{
    // Counts towards comparisons(), then sets hits_ and currentCorrelation_ from the hits and the
    // band's size.
    ++comparisons_;
    hits_ = Count(window);
    currentCorrelation_ = CorrelationPercent(hits_, band_.width(), band_.height());
    return currentCorrelation_;
}

void SelfSearch::Examine(int centreX, int centreY)
{
    ++counter_;
    // Example: with a band 41 wide, centre x 100 gives the window corner 100 - 20 = 80.
    currentWindow_ = {centreX - band_.width() / 2, centreY - band_.height() / 2};
    CorrelateAt(currentWindow_);
    if (!areaHits_.empty()) {
        const int64_t width = area_.maxCentreX - area_.minCentreX + 1;
        // Row-major index relative to the area's minimum centre, with a 64-bit row width.
        areaHits_[static_cast<size_t>((centreY - area_.minCentreY) * width + (centreX - area_.minCentreX))] = hits_;
    }
    ConsiderWindow(currentWindow_);
    host_.WindowExamined(*this);
}

void SelfSearch::RunSearch(bool oneStep)
{
    // WindowExamined lets pending events run, and those may start another search; this guard makes
    // such a call return.
    if (running_)
        return; // a second search never starts inside the first
    running_ = true;
    paused_ = false;
    exhausted_ = false;
    // cx and cy form the start window's centre. Ring r is the square border at distance r around
    // it; ring 0 is the start window alone. ring_ persists, so a resumed search continues with the
    // ring it stopped in and walks that ring from its first side again.
    const int cx = area_.startWindow.x + band_.width() / 2;
    const int cy = area_.startWindow.y + band_.height() / 2;
    const tSearchArea& a = area_;

    for (;;) {
        const int r = ring_;
        if (r == 0) {
            // The start window's correlation is kept for the grid rule below. A one-step search
            // stops after it.
            Examine(cx, cy);
            startCorrelation_ = currentCorrelation_;
            if (done_ || paused_ || oneStep)
                break;
            ring_ = 1;
            continue;
        }
        // Each side runs from its start (included) to its end (excluded); the end belongs to the
        // next side, and is left out when that side lies outside the area.
        bool walked = false;
        const auto stop = [&] { return done_ || paused_; };
        // Example with r = 1, centre (10,10) and no clipping: the top gives x 9,10 at y 9; the
        // right gives y 9,10 at x 11; the bottom gives x 11,10 at y 11; the left gives y 11,10 at
        // x 9. These are the 8 border cells, each once. The inner loops stop on a pause only; a
        // done_ set in ConsiderWindow lets the side finish before stop() ends the walk.
        if (cy - r >= a.minCentreY) {
            walked = true;
            for (int x = std::max(cx - r, a.minCentreX), end = std::min(cx + r, a.maxCentreX); x < end && !paused_; ++x)
                Examine(x, cy - r);
            if (stop())
                break;
        }
        if (cx + r <= a.maxCentreX) {
            walked = true;
            for (int y = std::max(cy - r, a.minCentreY), end = std::min(cy + r, a.maxCentreY); y < end && !paused_; ++y)
                Examine(cx + r, y);
            if (stop())
                break;
        }
        if (cy + r <= a.maxCentreY) {
            walked = true;
            for (int x = std::min(cx + r, a.maxCentreX), end = std::max(cx - r, a.minCentreX); x > end && !paused_; --x)
                Examine(x, cy + r);
            if (stop())
                break;
        }
        if (cx - r >= a.minCentreX) {
            walked = true;
            for (int y = std::min(cy + r, a.maxCentreY), end = std::max(cy - r, a.minCentreY); y > end && !paused_; --y)
                Examine(cx - r, y);
            if (stop())
                break;
        }
        // No side of ring r touches the area, so every centre has been examined.
        if (!walked)
            break; // the whole area has been walked
        ++ring_;
    }
    running_ = false;

    // Grid joins never offer or ask. The first grid join takes the ReachedMinimum path; later grid
    // joins accept at once.
    if (settings_.placemarkGrid) {
        if (paused_)
            return;
        if (settings_.firstGridJoin) {
            ReachedMinimum();
            return;
        }
        // A neighbouring grid image is expected at its start window: a distant window must be
        // clearly better to win.
        const bool keepStart = !(bestWindow_ == area_.startWindow) && 0.95 * bestCorrelation_ < startCorrelation_;
        if (keepStart)
            Accept(area_.startWindow, startCorrelation_);
        else
            Accept(bestWindow_, bestCorrelation_);
        return;
    }

    // exhausted_ is set only when the walk ran out of area, not when it stopped for done, pause or
    // a single step. The whole-area offer then needs only four fifths of the minimum: 72 for a
    // minimum of 90.
    exhausted_ = !(done_ || paused_ || oneStep);
    if (exhausted_) {
        done_ = OfferThreshold(settings_.minCorrelation) <= bestCorrelation_;
        if (done_) {
            // The search decides here, so an accept is refined; the old flag is restored
            // afterwards.
            const bool kept = std::exchange(searchDecides_, true);
            if (settings_.continueSearch == tContinueSearch::SearchOn)
                OfferResult(settings_.confirmStitch, true, true);
            else
                ReachedMinimum();
            searchDecides_ = kept;
        }
    }
    // Accept already sets paused_; in every other case the host is told that the search paused.
    if (!paused_ && !accepted_)
        Pause();
}

void SelfSearch::ConsiderWindow(tPoint window)
{
    // Only strictly more hits replace the best, so ties keep the earlier window in spiral order.
    if (hits_ <= bestHits_)
        return; // among equal windows the first one examined stays best
    bestWindow_ = window;
    bestHits_ = hits_;
    bestCorrelation_ = currentCorrelation_;
    host_.BestChanged(*this);
    // Reaching the minimum ends the walk unless the mode is SearchOn. The best is then polished by
    // the proximity search before the minimum is handled.
    done_ = bestCorrelation_ >= settings_.minCorrelation && settings_.continueSearch != tContinueSearch::SearchOn;
    if (!done_)
        return;
    ProximitySearch();
    const bool kept = std::exchange(searchDecides_, true);
    ReachedMinimum();
    searchDecides_ = kept;
}

bool SelfSearch::InsideTargetHalf(tPoint window) const
{
    return window.x >= 0 && window.y >= 0 && window.x < targetHalf_.width() && window.y < targetHalf_.height();
}

bool SelfSearch::ProximitySearch()
{
    // Hill climb: the square of the given radius around the best is scanned, and the scan repeats
    // around each new best until a round improves nothing. Windows on the centre's row or column
    // are skipped: radius 5 scans 121 - 21 = 100 windows per round. Radius 0 scans nothing. Only
    // the window corner is checked against the target half.
    const int radius = settings_.proximity;
    const tPoint remembered = currentWindow_;
    const int32_t rememberedHits = hits_;
    const int32_t rememberedCorrelation = currentCorrelation_;
    bool improvedAny = false;
    for (bool improved = radius > 0; improved;) {
        improved = false;
        const tPoint centre = bestWindow_;
        for (int i = centre.x - radius; i <= centre.x + radius; ++i) {
            for (int j = centre.y - radius; j <= centre.y + radius; ++j) {
                if (i == centre.x || j == centre.y || !InsideTargetHalf({i, j}))
                    continue;
                currentWindow_ = {i, j};
                CorrelateAt(currentWindow_);
                if (hits_ > bestHits_) {
                    bestWindow_ = currentWindow_;
                    bestHits_ = hits_;
                    bestCorrelation_ = currentCorrelation_;
                    improved = improvedAny = true;
                    host_.BestChanged(*this);
                    host_.WindowExamined(*this);
                }
            }
        }
    }
    // The current window's numbers go with it: the last candidate's must not stay on show.
    currentWindow_ = improvedAny ? bestWindow_ : remembered;
    hits_ = improvedAny ? bestHits_ : rememberedHits;
    currentCorrelation_ = improvedAny ? bestCorrelation_ : rememberedCorrelation;
    return improvedAny;
}

void SelfSearch::ReachedMinimum()
{
    // With the preview mode, choosing Execute in the preview accepts without a further question.
    // The accepting mode offers with confirmStitch. Any other mode does nothing here.
    if (settings_.continueSearch == tContinueSearch::AskWithPreview) {
        if (host_.ShowPreview(*this))
            OfferResult(false, false, false);
        return; // otherwise the search finishes its side and pauses
    }
    if (settings_.continueSearch == tContinueSearch::AcceptAtMinimum)
        OfferResult(settings_.confirmStitch, true, true);
}

void SelfSearch::OfferResult(bool ask, bool withPreview, bool withContinue)
{
    // Pausing first stops the spiral loops before the host shows its question.
    Pause();
    tOfferAnswer answer = tOfferAnswer::AcceptBest;
    if (ask) {
        std::vector<std::string> entries{"Best_result of %d%%"};
        if (withPreview)
            entries.emplace_back("Preview best_result");
        if (withContinue)
            entries.emplace_back("Continue stitch");
        answer = OfferAnswerOfEntry(host_.AskOffer(entries, bestCorrelation_), withPreview, withContinue);
    }
    if (answer == tOfferAnswer::AcceptBest) {
        if (!HoldForAmbiguity()) {
            // Refinement applies only when the search itself decided. A refined window is
            // correlated afresh, so the best's numbers and the shown result match the moved
            // window.
            const tPoint refined = searchDecides_ ? RefinedWindow(bestWindow_) : bestWindow_;
            if (refined == bestWindow_) {
                Accept(bestWindow_, bestCorrelation_);
            } else {
                bestWindow_ = currentWindow_ = refined;
                bestCorrelation_ = CorrelateAt(refined);
                bestHits_ = hits_;
                host_.BestChanged(*this);
                Accept(refined, bestCorrelation_);
            }
        }
        return;
    }
    // Preview, continue and break all leave the join open. A break answer only clears done_ and
    // leaves the search paused.
    done_ = false;
    if (answer == tOfferAnswer::Preview) {
        if (host_.ShowPreview(*this))
            OfferResult(false, false, false);
    } else if (answer == tOfferAnswer::ContinueSearch) {
        Resume();
    }
}

void SelfSearch::ExecuteBest(bool ask)
{
    Pause();
    // The ambiguity check is skipped only when the reported best is still the best. If the best
    // has changed since the report, it is checked again.
    overrideAmbiguity_ = reportedBest_ && *reportedBest_ == bestWindow_;
    OfferResult(ask, false, false);
    overrideAmbiguity_ = false;
}

tRival SelfSearch::StrongestRival()
{
    tRival rival;
    // Every centre is scanned row-major. Windows within kRivalDistance of the best in both x and y
    // are skipped, which is a 5×5 block for distance 2. Kept hits are reused; missing ones are
    // counted and stored. Ties keep the first window in scan order, and hits stay -1 when every
    // window is a neighbour.
    const int a = band_.width() / 2, b = band_.height() / 2;
    const int64_t width = area_.maxCentreX - area_.minCentreX + 1;
    for (int y = area_.minCentreY; y <= area_.maxCentreY; ++y)
        for (int x = area_.minCentreX; x <= area_.maxCentreX; ++x) {
            const tPoint window{x - a, y - b};
            const bool neighbour = std::abs(window.x - bestWindow_.x) <= kRivalDistance
                && std::abs(window.y - bestWindow_.y) <= kRivalDistance;
            if (neighbour)
                continue;
            int32_t hits = -1;
            int32_t* kept = areaHits_.empty()
                ? nullptr
                : &areaHits_[static_cast<size_t>((y - area_.minCentreY) * width + (x - area_.minCentreX))];
            if (kept && *kept >= 0) {
                hits = *kept;
            } else {
                ++comparisons_;
                hits = Count(window);
                if (kept)
                    *kept = hits;
            }
            if (hits > rival.hits)
                rival = {window, hits};
        }
    return rival;
}

// The check runs once the search has decided and before the join is accepted: a best window with a
// rival elsewhere is a guess, however high its correlation (a band on plain fill matches everywhere).
bool SelfSearch::HoldForAmbiguity()
{
    // Example: a band of 100×100 (10,000 pixels) with 9,950 best hits has 50 misses and a margin
    // of 38. A rival with 9,912 hits or more holds the join, unless the host accepts it anyway.
    if (!settings_.checkAmbiguity || settings_.placemarkGrid || overrideAmbiguity_)
        return false;
    const tRival rival = StrongestRival();
    const int64_t pixels = int64_t{band_.width()} * band_.height();
    const int32_t margin = AmbiguityMargin(static_cast<int32_t>(std::min<int64_t>(pixels - bestHits_, INT32_MAX)));
    if (rival.hits < 0 || rival.hits < bestHits_ - margin)
        return false;
    rival_ = rival;
    reportedBest_ = bestWindow_;
    done_ = false;
    if (host_.AmbiguousJoin(*this))
        return false;
    Pause();
    return true;
}

void SelfSearch::Accept(tPoint window, int32_t correlation)
{
    // Marking the search done and paused ends the spiral's loops before the host closes the
    // window.
    accepted_ = true;
    resultWindow_ = window;
    resultCorrelation_ = correlation;
    done_ = true;
    paused_ = true;
    host_.RequestClose();
}

// Among the neighbours whose count is within the noise of the window's, the one with the most strict
// hits; the window itself while no neighbour has more. Windows outside the target half stay out.
tPoint SelfSearch::RefinedWindow(tPoint window)
{
    // Example: each of the 24 neighbours in the 5×5 square is kept only if its tolerant count is
    // at least hits - margin. Among those, the one with the most strict hits wins, and ties keep
    // the window itself or the earlier neighbour in scan order. Each neighbour adds 2 to
    // comparisons, even when the strict count is skipped.
    if (!settings_.nearColours || settings_.placemarkGrid)
        return window; // the strict test decided already
    const int64_t pixels = int64_t{band_.width()} * band_.height();
    const int32_t hits = Count(window);
    const int32_t margin = AmbiguityMargin(static_cast<int32_t>(std::min<int64_t>(pixels - hits, INT32_MAX)));
    tPoint best = window;
    int32_t bestStrict = CountHits(band_, targetHalf_, window, settings_.tolerance);
    for (int dy = -kRefineDistance; dy <= kRefineDistance; ++dy)
        for (int dx = -kRefineDistance; dx <= kRefineDistance; ++dx) {
            const tPoint w{window.x + dx, window.y + dy};
            if ((dx == 0 && dy == 0) || !InsideTargetHalf(w))
                continue;
            comparisons_ += 2;
            if (Count(w) < hits - margin)
                continue;
            const int32_t strict = CountHits(band_, targetHalf_, w, settings_.tolerance);
            if (strict > bestStrict) {
                best = w;
                bestStrict = strict;
            }
        }
    return best;
}

void SelfSearch::OfferDecidedWindow(tPoint window, bool ask)
{
    Pause();
    // The decided window is correlated afresh and becomes the best. Ambiguity is overridden and
    // refinement applies for this offer only.
    bestWindow_ = currentWindow_ = window;
    bestCorrelation_ = CorrelateAt(window);
    bestHits_ = hits_;
    rival_.reset();
    host_.BestChanged(*this);
    overrideAmbiguity_ = true;
    const bool kept = std::exchange(searchDecides_, true);
    OfferResult(ask, false, false);
    searchDecides_ = kept;
    overrideAmbiguity_ = false;
}

void SelfSearch::HoldAgainst(tPoint best, tPoint other)
{
    Pause();
    // The rival is set directly, without a margin test. reportedBest_ lets a later ExecuteBest on
    // the same best skip the check.
    ++counter_;
    bestWindow_ = currentWindow_ = best;
    bestCorrelation_ = CorrelateAt(best);
    bestHits_ = hits_;
    host_.BestChanged(*this);
    ++comparisons_;
    rival_ = tRival{other, Count(other)};
    reportedBest_ = best;
    done_ = false;
    host_.Paused(*this);
}

void SelfSearch::AcceptWindow(tPoint window)
{
    // A hand-chosen window is accepted as it is: no ambiguity check and no refinement.
    currentWindow_ = window;
    Accept(window, CorrelateAt(window));
}

void SelfSearch::BreakOff()
{
    // accepted_ stays false; done and paused end any running loop.
    paused_ = true;
    done_ = true;
    host_.RequestClose();
}

void SelfSearch::Pause()
{
    // Idempotent, so the host hears of each pause once.
    if (paused_)
        return;
    paused_ = true;
    host_.Paused(*this);
}

void SelfSearch::Resume()
{
    done_ = false;
    rival_.reset();
    // A Resume called from the host's event handling while the spiral is still running only clears
    // paused_. Otherwise a fresh RunSearch continues from ring_.
    if (running_) {
        paused_ = false; // the running spiral goes on by itself
        return;
    }
    RunSearch(false);
}

int SelfSearch::Progress() const
{
    // Example: 250 examined out of 1,000 positions gives 25. The result is capped at 100 because
    // windows examined again also count.
    return area_.positionCount > 0 ? std::min(100, counter_ * 100 / area_.positionCount) : 0;
}

int32_t OfferThreshold(int32_t minCorrelation)
{
    // Integer four fifths: 90 gives 72, 85 gives 68.
    return minCorrelation * 4 / 5;
}

uint32_t ChartColour(int32_t correlation)
{
    // In the 0x00BBGGRR layout, 0x0000FF is pure red and marks 100 % or more. Below that, each ten
    // percent selects a darker grey, from 0..9 at 0xEEEEEE to 90..99 at black. Negative values
    // clamp to the lightest grey.
    if (correlation >= 100)
        return 0x0000FF;
    static constexpr uint32_t kGreys[] = {0xEEEEEE, 0xDDDDDD, 0xCCCCCC, 0xBBBBBB, 0xAAAAAA,
                                          0x888888, 0x666666, 0x444444, 0x222222, 0x000000};
    return kGreys[std::clamp(correlation / 10, 0, 9)];
}
