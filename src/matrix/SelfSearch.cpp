#include "matrix/SelfSearch.h"

#include "matrix/Correlation.h"

#include <algorithm>

SelfSearch::SelfSearch(const Bitmap& targetHalf, const Bitmap& band, const tSearchArea& area,
                       const tSearchSettings& settings, tSearchHost& host)
    : targetHalf_(targetHalf), band_(band), area_(area), settings_(settings), host_(host)
{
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
}

void SelfSearch::AdoptChangedSettings(const tSearchSettings& settings)
{
    const uint8_t minCorrelation = settings_.minCorrelation;
    const uint8_t tolerance = settings_.tolerance;
    settings_ = settings;
    settings_.minCorrelation = minCorrelation;
    settings_.tolerance = tolerance;
}

int32_t SelfSearch::CorrelateAt(tPoint window)
{
    ++comparisons_;
    hits_ = CountHits(band_, targetHalf_, window, settings_.tolerance);
    currentCorrelation_ = CorrelationPercent(hits_, band_.width(), band_.height());
    return currentCorrelation_;
}

void SelfSearch::Examine(int centreX, int centreY)
{
    ++counter_;
    currentWindow_ = {centreX - band_.width() / 2, centreY - band_.height() / 2};
    CorrelateAt(currentWindow_);
    ConsiderWindow(currentWindow_);
    host_.WindowExamined(*this);
}

void SelfSearch::RunSearch(bool oneStep)
{
    if (running_)
        return; // a second search never starts inside the first
    running_ = true;
    paused_ = false;
    exhausted_ = false;
    const int cx = area_.startWindow.x + band_.width() / 2;
    const int cy = area_.startWindow.y + band_.height() / 2;
    const tSearchArea& a = area_;

    for (;;) {
        const int r = ring_;
        if (r == 0) {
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
        if (!walked)
            break; // the whole area has been walked
        ++ring_;
    }
    running_ = false;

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

    exhausted_ = !(done_ || paused_ || oneStep);
    if (exhausted_) {
        done_ = OfferThreshold(settings_.minCorrelation) <= bestCorrelation_;
        if (done_) {
            if (settings_.continueSearch == 0)
                OfferResult(settings_.confirmStitch, true, true);
            else
                ReachedMinimum();
        }
    }
    if (!paused_ && !accepted_)
        Pause();
}

void SelfSearch::ConsiderWindow(tPoint window)
{
    if (hits_ <= bestHits_)
        return; // among equal windows the first one examined stays best
    bestWindow_ = window;
    bestHits_ = hits_;
    bestCorrelation_ = currentCorrelation_;
    host_.BestChanged(*this);
    done_ = bestCorrelation_ >= settings_.minCorrelation && settings_.continueSearch > 0;
    if (!done_)
        return;
    ProximitySearch();
    ReachedMinimum();
}

bool SelfSearch::InsideTargetHalf(tPoint window) const
{
    return window.x >= 0 && window.y >= 0 && window.x < targetHalf_.width() && window.y < targetHalf_.height();
}

bool SelfSearch::ProximitySearch()
{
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
    if (settings_.continueSearch == 1) {
        if (host_.ShowPreview(*this))
            OfferResult(false, false, false);
        return; // otherwise the search finishes its side and pauses
    }
    if (settings_.continueSearch == 2)
        OfferResult(settings_.confirmStitch, true, true);
}

void SelfSearch::OfferResult(bool ask, bool withPreview, bool withContinue)
{
    Pause();
    int answer = 1;
    if (ask) {
        std::vector<std::string> entries{"Best_result of %d%%"};
        if (withPreview)
            entries.emplace_back("Preview best_result");
        if (withContinue)
            entries.emplace_back("Continue stitch");
        answer = host_.AskOffer(entries, bestCorrelation_);
        // Without a preview entry, "Continue stitch" is the second answer.
        if (!withPreview && withContinue && answer == 2)
            answer = 3;
    }
    if (answer == 1) {
        Accept(bestWindow_, bestCorrelation_);
        return;
    }
    done_ = false;
    if (answer == 2) {
        if (host_.ShowPreview(*this))
            OfferResult(false, false, false);
    } else if (answer == 3) {
        Resume();
    }
}

void SelfSearch::Accept(tPoint window, int32_t correlation)
{
    accepted_ = true;
    resultWindow_ = window;
    resultCorrelation_ = correlation;
    done_ = true;
    paused_ = true;
    host_.RequestClose();
}

void SelfSearch::AcceptWindow(tPoint window)
{
    currentWindow_ = window;
    Accept(window, CorrelateAt(window));
}

void SelfSearch::BreakOff()
{
    paused_ = true;
    done_ = true;
    host_.RequestClose();
}

void SelfSearch::Pause()
{
    if (paused_)
        return;
    paused_ = true;
    host_.Paused(*this);
}

void SelfSearch::Resume()
{
    done_ = false;
    if (running_) {
        paused_ = false; // the running spiral goes on by itself
        return;
    }
    RunSearch(false);
}

int SelfSearch::Progress() const
{
    return area_.positionCount > 0 ? std::min(100, counter_ * 100 / area_.positionCount) : 0;
}

int32_t OfferThreshold(int32_t minCorrelation)
{
    return minCorrelation * 4 / 5;
}

uint32_t ChartColour(int32_t correlation)
{
    if (correlation >= 100)
        return 0x0000FF;
    static constexpr uint32_t kGreys[] = {0xEEEEEE, 0xDDDDDD, 0xCCCCCC, 0xBBBBBB, 0xAAAAAA,
                                          0x888888, 0x666666, 0x444444, 0x222222, 0x000000};
    return kGreys[std::clamp(correlation / 10, 0, 9)];
}
