#pragma once
// The choices a stitch run carries, by name. The settings file stores them as numbers (the
// enumerators' values); a number outside the names is kept as it is and matches none of them.

#include <cstdint>

// What the self-search does once a window reaches the minimum correlation.
enum class tContinueSearch : uint8_t {
    SearchOn = 0,        // walk the whole area, then offer the best
    AskWithPreview = 1,  // show the preview of that window and ask
    AcceptAtMinimum = 2, // take that window (offering it first under confirmStitch)
};

// How the joins of a run are decided.
enum class tJoinAlgorithm : uint8_t {
    None = 0,            // the question was dismissed
    SelfSearch = 1,      // the self-search alone
    DefineBand = 2,      // the band editor first
    JoinPointsFirst = 3, // join points for the first join of each direction
    JoinPointsEver = 4,  // join points for every join
    ManualMove = 5,      // the map moved by hand
    ExactContact = 6,    // edge to edge, no search
};

// The answer to a matrix that is partly stitched.
enum class tPartialStitchAnswer : uint8_t {
    Nothing = 0,  // dismissed
    Continue = 1, // on from the first map not placed
    Restart = 2,  // discard the placed maps and start afresh
};
