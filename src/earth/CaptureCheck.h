#pragma once
// How faithfully a capture reproduces its globe: the capture's whole extent rendered by the stand-in
// globe's engine in one view at the result's resolution, and the comparison of a result with it tile
// by tile. For the tests and the benchmark of the capture.

#include "earth/CaptureLayout.h"
#include "earth/MapSource.h"
#include "imaging/Bitmap.h"

#include <memory>

// The extent of the result (layout) of a capture of the map view at (centreLat, centreLon) from
// mapAltitude, rendered directly: 24 bit, the result's size. Waits until the view has streamed.
Bitmap RenderCaptureExtent(std::shared_ptr<const MapSource> source, double centreLat, double centreLon, double mapAltitude,
                           const tCapturePlan& plan, const tCaptureLayout& layout);

struct tSeamReport {
    int maxOffset = 0;         // pixels: the largest shift of a tile's middle against the direct render
    double differingShare = 0; // share of the pixels drawn by tiles that differ from the direct render
};
// Compares a 24-bit result with the direct render: each tile's middle (half a view each way) at
// shifts of up to 3 pixels, and every pixel a tile drew.
tSeamReport CompareWithDirectRender(const Bitmap& result, const Bitmap& direct, const tCapturePlan& plan,
                                    const tCaptureLayout& layout);
