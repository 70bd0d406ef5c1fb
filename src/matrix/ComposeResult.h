#pragma once
// The result map: every map drawn at its place, column by column and within a column from the top,
// so a map further right, and within a column further down, covers what lies under it. Map (1,1)'s
// corner is the origin; parts at negative positions fall outside; area no map covers stays white.

#include "imaging/Bitmap.h"
#include "matrix/SingleMap.h"

#include <functional>
#include <memory>

// The result's size from the places and sizes of the maps that have a size, and the map that last
// made it larger (in drawing order), for naming it when the result cannot be made.
struct tResultExtent {
    int64_t width = 0;
    int64_t height = 0;
    const tSingleMap* largest = nullptr;
};
tResultExtent ResultExtent(const tMapList& list);

// Throws KorvathError with the result's size when it would pass the limit of kMaxImagePixels, the
// largest map the map view shows: composing it would only cost time and memory.
void CheckResultSize(const tMapList& list);

// `load` gives a map its image when it has none (the stitch driver loads from the file); maps that
// still have none are left out. With `releaseAfter` every image is released once it is drawn.
// The result is allocated once, at its final size; when that fails a KorvathError names the map
// that makes it so large and the size.
// With `fullColour` each map that is not `adjusted` is drawn from the picture it gives (decoded anew,
// dropped once drawn) instead of from its held image; sizes still come from the held images.
// `progress` hears of every map drawn (drawn, of maps to draw); when it answers false the work stops
// with tWorkCancelled and the half-drawn result is dropped.
using tMapDecoder = std::function<std::unique_ptr<Bitmap>(const tSingleMap&)>;
using tComposeProgress = std::function<bool(int drawn, int total)>;
Bitmap ComposeResult(tMapList& list, tPixelFormat format, const std::function<bool(tSingleMap&)>& load, bool releaseAfter,
                     const tMapDecoder& fullColour = {}, const tComposeProgress& progress = {});

// The stitch's result as the matrix window and the batch command compose it. Maps held at 8 bit
// hold palette colours only, so a 16- or 24-bit result drawn from them would be posterised: it is
// drawn from each map's file decoded again at 24 bit instead, one map at a time. A map adjusted in
// memory is drawn from its held image, since its adjustment lives only there. An 8-bit result is
// drawn from the held images.
Bitmap ComposeStitchResult(tMapList& list, tPixelFormat format, bool singleMaps8bit, bool loadNotUntil,
                           const tComposeProgress& progress = {});
