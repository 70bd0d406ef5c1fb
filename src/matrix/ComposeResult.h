#pragma once
// The result map: every map drawn at its place, column by column and within a column from the top,
// so a map further right, and within a column further down, covers what lies under it. Map (1,1)'s
// corner is the origin; parts at negative positions fall outside; area no map covers stays white.

#include "imaging/Bitmap.h"
#include "matrix/SingleMap.h"

#include <functional>

// `load` gives a map its image when it has none (the stitch driver loads from the file); maps that
// still have none are left out. With `releaseAfter` every image is released once it is drawn.
// The result is allocated once, at its final size; when that fails a KorvathError names the map
// that makes it so large and the size.
Bitmap ComposeResult(tMapList& list, tPixelFormat format, const std::function<bool(tSingleMap&)>& load, bool releaseAfter);
