#pragma once
// The values a stitch runs with: the stitch driver, the self-search and the join windows read them
// here, never from the settings record. The windows and the batch command build them from the record
// (StitchOptionsOf); a placemark-grid stitch overrides three of them (ForGridStitch) without touching
// the user's own values.

#include "matrix/StitchCodes.h"

#include <cstdint>

struct tSettings;

struct tStitchOptions {
    uint8_t language = 0; // of the join captions: 0 English, 1 German

    // The run.
    int32_t preferredAlgorithm = 3; // the entry offered first when the algorithm is asked for
    bool pauseAfter = true;         // ask after every accepted join but the last
    bool loadNotUntil = false;      // hold a map's picture only while a join needs it
    bool singleMaps8bit = true;     // pictures are loaded reduced to 8 bit

    // The band and the target area of a join.
    int32_t searchBandAlong = 50; // pixels
    int32_t searchBandAcross = 50;
    int32_t horizontalOverlap = 100; // pixels
    int32_t verticalOverlap = 100;
    uint8_t overlap = 2;       // target area to band ratio in halves: k means k/2 : 1
    bool bandOnDetail = true;  // slide a band on plain fill along the edge to map detail

    // The self-search.
    int32_t minimumCorrelation = 90; // percent
    uint8_t spreadingTolerance = 1;  // palette-index difference still counted as a hit
    bool noiseTolerant = true;       // near palette colours match too
    bool checkAmbiguity = true;
    bool findOverlap = true; // estimate the maps' displacement when the expected overlap holds no clear match
    tContinueSearch continueSearch = tContinueSearch::SearchOn;
    bool confirmStitch = false;
    int32_t proximity = 5;
    bool immediateStart = true; // the plain self-search starts without a first pause
    bool previewFirst = true;   // pausing shows the preview of the best window first
    int32_t disaccordColor = 0x00FE50FE; // 0x00BBGGRR, marks pixels that differ

    bool operator==(const tStitchOptions&) const = default;
};

// The options the record holds.
tStitchOptions StitchOptionsOf(const tSettings& record);

// A placemark-grid stitch searches for a full match, asks before it accepts and shows no preview first.
tStitchOptions ForGridStitch(tStitchOptions options);
