#pragma once
// The self-search: walks the target area in a square spiral from the start window, compares the
// band with the target half at each window and keeps the best. Settings decide when it stops and
// whether it asks before accepting. Everything the user sees or answers goes through tSearchHost.

#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"
#include "matrix/Correlation.h"
#include "matrix/SearchHost.h"
#include "matrix/StitchCodes.h"

#include <cstdint>
#include <optional>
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
    bool nearColours = false;    // the noise-tolerant comparison (see tPixelTest)
    bool checkAmbiguity = false; // map-matrix joins: no join is accepted while another window matches as well
    tContinueSearch continueSearch = tContinueSearch::SearchOn;
    bool confirmStitch = false;
    int proximity = 5;
    bool placemarkGrid = false;  // stitching images of a placemark grid
    bool firstGridJoin = false;
};

// A window far from the best that matches nearly as well: where the band might belong instead.
struct tRival {
    tPoint window;
    int32_t hits = -1;
};

// Windows nearer the best than this many pixels (in x and in y) are its neighbours, not rivals: on a
// blurred or scaled map the windows one or two pixels off match nearly as well as the best one.
inline constexpr int kRivalDistance = 2;
// A rival that misses at most this many pixels more than the best, plus three standard deviations of
// noise, makes the join ambiguous. The best window's own misses show how much noise the comparison
// sees; as counts of scattered flips the misses of two windows differ by noise alone with a standard
// deviation of about the root of twice that. With the noise-tolerant comparison the true window of a
// JPEG join misses only a few pixels. On 334 joins of rendered JPEG maps (bench/join_accuracy.sh,
// every search compared with its strongest rival) every wrong best window tied its rival exactly,
// while right ones led by 1 pixel and up; a margin in thousandths of the band's pixels, as large bands
// would need it, held back dozens of right joins.
inline constexpr int kAmbiguityMarginPixels = 8;
int32_t AmbiguityMargin(int32_t bestMisses);

class SelfSearch {
public:
    // Both bitmaps 8 bit, halftone indices; they must outlive the search.
    SelfSearch(const Bitmap& targetHalf, const Bitmap& band, const tSearchArea& area, const tSearchSettings& settings,
               tSearchHost& host);
    // The search keeps references to its bitmaps: temporaries would not live long enough.
    SelfSearch(Bitmap&&, const Bitmap&, const tSearchArea&, const tSearchSettings&, tSearchHost&) = delete;
    SelfSearch(const Bitmap&, Bitmap&&, const tSearchArea&, const tSearchSettings&, tSearchHost&) = delete;

    // Starts afresh over `area`, also after the band was cut anew (into the same bitmap).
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
    // "Execute": offers the best window as it stands. After an ambiguity was reported for this very
    // window, the user has seen both and takes the best knowingly.
    void ExecuteBest(bool ask);
    void BreakOff(); // the join is not accepted
    // Accepts a window the user chose by hand (manual move).
    void AcceptWindow(tPoint window);
    // A window that a further look decided (see FurtherLook.h) becomes the best and is offered as
    // "Execute" offers it; that look has already made sure no other window matches as well.
    void OfferDecidedWindow(tPoint window, bool ask);
    // A join decided at `best` that another measurement puts at `other`: held as ambiguous with that
    // window as its rival, paused for the user ("Execute" then takes the best knowingly).
    void HoldAgainst(tPoint best, tPoint other);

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
    tPixelTest pixelTest() const { return {settings_.tolerance, settings_.nearColours}; }
    // Set when the last offer was held back: the strongest rival of the best window.
    const std::optional<tRival>& rival() const { return rival_; }
    // The search has decided on its best window but holds it back: rival() matches as well.
    bool heldForAmbiguity() const { return rival_.has_value() && !accepted_; }
    const Bitmap& band() const { return band_; }
    const Bitmap& targetHalf() const { return targetHalf_; }
    // The window's percentage of the windows in the area, for the progress bar.
    int Progress() const;

private:
    int32_t Count(tPoint window) const;
    void Examine(int centreX, int centreY);
    tRival StrongestRival();
    bool HoldForAmbiguity();
    void ConsiderWindow(tPoint window);
    bool ProximitySearch();
    void ReachedMinimum();
    void Accept(tPoint window, int32_t correlation);
    tPoint RefinedWindow(tPoint window);
    bool InsideTargetHalf(tPoint window) const;

    const Bitmap& targetHalf_;
    const Bitmap& band_;
    tColourPlanes targetPlanes_; // for the noise-tolerant comparison only
    tColourPlanes bandPlanes_;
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
    // Hits of every window of the area examined so far (-1 not yet), centre by centre row-major,
    // so that the ambiguity check compares only what the spiral left out.
    std::vector<int32_t> areaHits_;
    std::optional<tRival> rival_;
    std::optional<tPoint> reportedBest_; // the best window last reported ambiguous
    bool overrideAmbiguity_ = false;
    // The search itself decides the window (not the user by Execute or the preview): it is refined.
    bool searchDecides_ = false;
};

// With the noise-tolerant comparison, windows a pixel or two from the true one match about as well on
// photographic maps (satellite imagery, shaded relief), and the first of them in spiral order would
// win. A window the search decides therefore moves to the neighbour within this many pixels that the strict
// palette test prefers, among those that the search's own count holds about equal to it.
inline constexpr int kRefineDistance = 2;

// The lowest best correlation a whole search offers: four fifths of the minimum.
int32_t OfferThreshold(int32_t minCorrelation);

// The distribution chart's colour (0x00BBGGRR) for a correlation.
uint32_t ChartColour(int32_t correlation);
