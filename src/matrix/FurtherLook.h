#pragma once
// A join whose search found no clear match near the expected overlap (ambiguous, or nothing at the
// offer threshold) is looked for further, by one routine that the self-search window and the batch
// command both call, so that both decide every join alike:
//  1. an ambiguous search looks again at the same places with the widest band the overlap holds
//     (SecondLook.h);
//  2. with the option findOverlap, the displacement of the two maps is estimated from their pictures
//     over the whole plausible range (OverlapEstimate.h), and the search runs again at the strongest
//     estimates, each with its band placed in the overlap found there.
// Each look searches its whole target area and counts only when its best window is clear: at the
// offer threshold and with no distant window matching as well. When no look is clear, the first
// search's answer stands as it was: a look never throws a better answer away.

#include "imaging/Bitmap.h"
#include "matrix/JoinSetup.h"
#include "matrix/SelfSearch.h"
#include "matrix/TargetArea.h"

#include <functional>
#include <optional>

// Where a further look decided the join: the band and the area it searched, and the window.
struct tFurtherLook {
    int32_t bandLeft = 0;
    int32_t bandTop = 0;
    int32_t bandWidth = 0;
    int32_t bandHeight = 0;
    tPoint startWindow;
    tTargetArea area;
    tPoint window;   // target-half coordinates, for the band above
    bool estimated = false; // found at an estimated displacement, not at the expected one
};

// Whether a search that ended as `first` did may be looked at further.
bool FurtherLookWanted(const tJoinSetup& setup, const SelfSearch& first);

// The looks described above for a join whose first search (`first`, over `area` with setup's band)
// found no clear match. `targetHalf` is the 8-bit halftone copy the search compares. `goOn` is called
// after every compared window (the window keeps its events going there); false stops the look, which
// then returns nothing. Returns nothing when no look is clear.
std::optional<tFurtherLook> LookFurther(const tJoinSetup& setup, const tTargetArea& area, const Bitmap& targetHalf,
                                        const SelfSearch& first, const std::function<bool()>& goOn = {});

// The window a search over the whole of `area` finds for setup's band when it is clear (at the offer
// threshold, no distant window as good); nothing otherwise, or when `goOn` stopped it.
std::optional<tPoint> ClearWindow(const tJoinSetup& setup, const tTargetArea& area, const Bitmap& targetHalf,
                                  const std::function<bool()>& goOn = {});

// Takes the look's band and start window into the setup (the caller cuts the band anew and resets its
// search to look.area before it offers look.window).
void AdoptFurtherLook(tJoinSetup& setup, const tFurtherLook& look);

// The band placed in the middle of the part of the source map that `offset` lays over the target half
// (source pixel (x, y) on target-half pixel (x + offset.x, y + offset.y)), within the source's near half
// and no larger than that part, then onto detail as the options say; the start window at the offset,
// and the target area around it. False when that part is too small for a band. Needs setup.sourceMap.
bool PlaceBandAtDisplacement(tJoinSetup& setup, tPoint offset, tTargetArea& area);
