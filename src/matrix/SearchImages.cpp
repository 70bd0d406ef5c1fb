/*
 * Prepares what a self-search needs from a join setup. The pictures become 8-bit halftone copies,
 * so that equal palette indices mean equal colours. The target area and the options are converted
 * into SelfSearch's types, together with the pixel test and the marking colour. Each function
 * reads the setup or the options and returns a new value without changing them.
 */
#include "matrix/SearchImages.h"

#include "imaging/BitmapGeometry.h"
#include "imaging/HalftonePalette.h"

#include <algorithm>
#include <climits>

Bitmap HalftoneCopy(const Bitmap& bitmap)
{
    Bitmap copy = bitmap;
    // An 8-bit bitmap whose palette differs from the halftone one is first widened to 24 bit, so
    // the final conversion starts from its colours and not from its own indices.
    if (copy.format() == tPixelFormat::pf8bit && !(copy.palette() == HalftonePalette()))
        copy.setPixelFormat(tPixelFormat::pf24bit); // through true colour onto the halftone palette
    copy.setPixelFormat(tPixelFormat::pf8bit);
    return copy;
}

Bitmap CutBand(const tJoinSetup& setup)
{
    std::unique_ptr<Bitmap> band;
    const tRect rect{setup.bandLeft, setup.bandTop, setup.bandLeft + setup.bandWidth, setup.bandTop + setup.bandHeight};
    if (setup.sourceMap)
        CopyBitmapRect(setup.sourceMap, rect, band);
    // There is no band when there is no source map or the copy gives none. A white picture of the
    // band's size, at least 1×1, is returned instead, so the search still gets a valid 8-bit band.
    if (!band) {
        Bitmap white(std::max(1, setup.bandWidth), std::max(1, setup.bandHeight), tPixelFormat::pf24bit);
        white.fill(0xFFFFFF);
        return HalftoneCopy(white);
    }
    return HalftoneCopy(*band);
}

std::unique_ptr<Bitmap> SourceNearHalf(const tJoinSetup& setup)
{
    std::unique_ptr<Bitmap> half;
    if (setup.sourceMap)
        CopyBitmapRect(setup.sourceMap,
                       SourceNearHalfRect(setup.direction, {setup.sourceMap->width(), setup.sourceMap->height()}), half);
    return half;
}

tSearchArea SearchAreaOf(const tTargetArea& area, tPoint startWindow)
{
    tSearchArea search;
    search.startWindow = startWindow;
    search.minCentreX = area.minCentreX;
    search.maxCentreX = area.maxCentreX;
    search.minCentreY = area.minCentreY;
    search.maxCentreY = area.maxCentreY;
    // The target area counts positions in 64 bits; the count is capped at INT_MAX to fit the int
    // field, which only feeds the progress bar.
    search.positionCount = static_cast<int>(std::min<int64_t>(area.positionCount, INT_MAX));
    return search;
}

tPixelTest PixelTestOf(const tStitchOptions& options)
{
    return {options.spreadingTolerance, options.noiseTolerant};
}

uint8_t DisaccordIndexOf(const tStitchOptions& options)
{
    // Only the low 24 bits are kept, so any byte above the colour is dropped before the nearest
    // halftone entry is looked up.
    const auto colour = static_cast<Colour>(options.disaccordColor) & 0xFFFFFFu;
    return NearestHalftoneIndex(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

tSearchSettings SearchSettingsOf(const tJoinSetup& setup)
{
    const tStitchOptions& o = setup.options;
    tSearchSettings settings;
    // Clamped so the percentage fits the uint8_t field: 150 becomes 100 and -5 becomes 0.
    // Proximity is clamped to 0..16 the same way.
    settings.minCorrelation = static_cast<uint8_t>(std::clamp(o.minimumCorrelation, 0, 100));
    settings.tolerance = o.spreadingTolerance;
    settings.nearColours = o.noiseTolerant;
    settings.checkAmbiguity = o.checkAmbiguity;
    settings.continueSearch = o.continueSearch;
    settings.confirmStitch = o.confirmStitch;
    settings.proximity = std::clamp(o.proximity, 0, 16);
    settings.placemarkGrid = setup.gridStitch;
    settings.firstGridJoin = setup.firstGridJoin;
    return settings;
}
