#pragma once
// The self-search: walks the target area in a square spiral from the start window, compares the
// band with the target half at each window and keeps the best. Settings decide when it stops and
// whether it asks before accepting. Everything the user sees or answers goes through tSearchHost,
// which the self-search window implements (and the batch command, which accepts the best).

#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"

#include <cstdint>
#include <string>
#include <vector>

// The centres a window may take, in target-half pixels, and the window the search starts from.
struct tSearchArea {
    tPoint startWindow;  // top-left corner of the start window
    int minCentreX = 0;
    int maxCentreX = 0;
    int minCentreY = 0;
    int maxCentreY = 0;
    int positionCount = 0; // centres in the area, for the progress bar
};

struct tSearchSettings {
    uint8_t minCorrelation = 90; // percent
    uint8_t tolerance = 1;
    uint8_t continueSearch = 0;  // 0 search on, 1 ask (preview), 2 accept once the minimum is reached
    bool confirmStitch = false;
    int proximity = 5;
    bool placemarkGrid = false;  // stitching images of a placemark grid
    bool firstGridJoin = false;
};

class SelfSearch;

class tSearchHost {
public:
    virtual ~tSearchHost() = default;
    // After every examined window: show it (at screen rate) and let pending events run, so Pause
    // and Break act on the search.
    virtual void WindowExamined(const SelfSearch& search) = 0;
    virtual void BestChanged(const SelfSearch& search) = 0;
    virtual void Paused(const SelfSearch& search) = 0;
    // The "Stitch_maps" question with the given entries (keys, untranslated); 0 for break.
    virtual int AskOffer(const std::vector<std::string>& entries, int bestCorrelation) = 0;
    // The preview of the best window; true when the user chose "Execute" in it.
    virtual bool ShowPreview(const SelfSearch& search) = 0;
    // The join is decided (accepted or broken): the window closes.
    virtual void RequestClose() = 0;
};

class SelfSearch {
public:
    // Both bitmaps 8 bit, halftone indices; they must outlive the search.
    SelfSearch(const Bitmap& targetHalf, const Bitmap& band, const tSearchArea& area, const tSearchSettings& settings,
               tSearchHost& host);
    // The search keeps references to its bitmaps: temporaries would not live long enough.
    SelfSearch(Bitmap&&, const Bitmap&, const tSearchArea&, const tSearchSettings&, tSearchHost&) = delete;
    SelfSearch(const Bitmap&, Bitmap&&, const tSearchArea&, const tSearchSettings&, tSearchHost&) = delete;

    void Reset(const tSearchArea& area);
    // Settings changed while the search is paused: all but the minimum and the tolerance, which a
    // search keeps from its start so that its correlations stay comparable.
    void AdoptChangedSettings(const tSearchSettings& settings);
    // Walks the spiral from the current ring; a one-step search examines only the start window.
    void RunSearch(bool oneStep);
    // Compares the band at one window: sets hits and returns the whole-percent correlation.
    int32_t CorrelateAt(tPoint window);
    void Pause();
    void Resume(); // "Self"/"Continue"
    void OfferResult(bool ask, bool withPreview, bool withContinue);
    void BreakOff(); // the join is not accepted
    // Accepts a window the user chose by hand (manual move).
    void AcceptWindow(tPoint window);

    bool paused() const { return paused_; }
    bool done() const { return done_; }
    bool exhausted() const { return exhausted_; }
    bool running() const { return running_; }
    int32_t counter() const { return counter_; }
    int64_t comparisons() const { return comparisons_; } // every CorrelateAt, proximity search included
    int32_t hits() const { return hits_; }
    int32_t currentCorrelation() const { return currentCorrelation_; }
    int32_t bestHits() const { return bestHits_; }
    int32_t bestCorrelation() const { return bestCorrelation_; }
    tPoint bestWindow() const { return bestWindow_; }
    tPoint currentWindow() const { return currentWindow_; }
    int32_t ring() const { return ring_; }
    int32_t startCorrelation() const { return startCorrelation_; }
    bool accepted() const { return accepted_; }
    tPoint resultWindow() const { return resultWindow_; }
    int32_t resultCorrelation() const { return resultCorrelation_; }
    const tSearchArea& area() const { return area_; }
    const tSearchSettings& settings() const { return settings_; }
    const Bitmap& band() const { return band_; }
    const Bitmap& targetHalf() const { return targetHalf_; }
    // The window's percentage of the windows in the area, for the progress bar.
    int Progress() const;

private:
    void Examine(int centreX, int centreY);
    void ConsiderWindow(tPoint window);
    bool ProximitySearch();
    void ReachedMinimum();
    void Accept(tPoint window, int32_t correlation);
    bool InsideTargetHalf(tPoint window) const;

    const Bitmap& targetHalf_;
    const Bitmap& band_;
    tSearchArea area_;
    tSearchSettings settings_;
    tSearchHost& host_;

    bool paused_ = false;
    bool done_ = false;
    bool exhausted_ = false;
    bool running_ = false;
    int32_t counter_ = 0;
    int64_t comparisons_ = 0;
    int32_t hits_ = 0;
    int32_t currentCorrelation_ = 0;
    int32_t bestHits_ = 0;
    int32_t bestCorrelation_ = 0;
    tPoint bestWindow_;
    tPoint currentWindow_;
    int32_t ring_ = 0;
    int32_t startCorrelation_ = 0;
    bool accepted_ = false;
    tPoint resultWindow_;
    int32_t resultCorrelation_ = 0;
};

// The lowest best correlation a whole search offers: four fifths of the minimum.
int32_t OfferThreshold(int32_t minCorrelation);

// The distribution chart's colour (0x00BBGGRR) for a correlation.
uint32_t ChartColour(int32_t correlation);
