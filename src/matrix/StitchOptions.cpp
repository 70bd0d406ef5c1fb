/*
 * Copies the stitch settings and the application language from the settings record into the
 * options that the stitch code reads. It also applies the placemark-grid overrides to a copy of
 * given options.
 */
#include "matrix/StitchOptions.h"

#include "settings/Settings.h"

tStitchOptions StitchOptionsOf(const tSettings& record)
{
    const tStitchSettings& s = record.stitch;
    tStitchOptions o;
    o.language = record.application.language;
    o.preferredAlgorithm = s.preferredAlgorithm;
    o.pauseAfter = s.pauseAfter;
    o.loadNotUntil = s.LoadNotUntil;
    o.singleMaps8bit = s.singleMaps8bit;
    o.searchBandAlong = s.SearchBandAlong;
    o.searchBandAcross = s.SearchBandAcross;
    o.horizontalOverlap = s.horizontalOverlap;
    o.verticalOverlap = s.verticalOverlap;
    o.overlap = s.overlap;
    o.bandOnDetail = s.bandOnDetail;
    o.minimumCorrelation = s.minimumCorrelation;
    o.spreadingTolerance = s.spreadingTolerance;
    o.noiseTolerant = s.noiseTolerant;
    o.checkAmbiguity = s.checkAmbiguity;
    o.findOverlap = s.findOverlap;
    // The stored number is cast unchecked; a value outside the enumerators is kept and matches
    // none of them.
    o.continueSearch = static_cast<tContinueSearch>(s.continueSearch);
    o.confirmStitch = s.confirmStitch;
    o.proximity = s.proximity;
    o.immediateStart = s.immediateStart;
    o.previewFirst = s.previewFirst;
    o.disaccordColor = s.disaccordColor;
    return o;
}

tStitchOptions ForGridStitch(tStitchOptions options)
{
    // Because the minimum is 100 percent, only a full match reaches the point where AskWithPreview
    // shows the window and asks.
    options.minimumCorrelation = 100;
    options.continueSearch = tContinueSearch::AskWithPreview;
    options.previewFirst = false;
    return options;
}
