#pragma once
// The pictures a self-search compares, both reduced to 8 bit with the one halftone palette so that
// pixel values are comparable palette indices, and the search area in the engine's terms.

#include "imaging/Bitmap.h"
#include "matrix/JoinSetup.h"
#include "matrix/SelfSearch.h"
#include "matrix/TargetArea.h"

#include <memory>

// An 8-bit halftone copy (an 8-bit bitmap with its own palette is mapped onto the halftone palette).
Bitmap HalftoneCopy(const Bitmap& bitmap);

// The band cut from the source map at (bandLeft, bandTop, W, H) as an 8-bit halftone picture; pixels
// outside the source map are black, as CopyBitmapRect leaves them.
Bitmap CutBand(const tJoinSetup& setup);

// A copy of the source map's near half (SourceNearHalfRect), in the map's own format, as the band
// editor, the preview and the manual move show it; empty without a source map.
std::unique_ptr<Bitmap> SourceNearHalf(const tJoinSetup& setup);

tSearchArea SearchAreaOf(const tTargetArea& area, tPoint startWindow);

// The self-search's settings from the join and its options.
tSearchSettings SearchSettingsOf(const tJoinSetup& setup);
// The pixel comparison the options ask for.
tPixelTest PixelTestOf(const tStitchOptions& options);
// The halftone entry nearest the options' disaccord colour, which marks pixels that differ.
uint8_t DisaccordIndexOf(const tStitchOptions& options);
