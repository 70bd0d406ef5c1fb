#pragma once
// Makes the picture of the map view: the background, and over it the part of the image the view
// shows at its magnification. It reads only what is visible: below the cache limit it copies from
// the zoom cache; otherwise it averages (smoothing, reduced), or picks pixels (enlarged, or without
// smoothing), from the visible rectangle alone. The calibration marks and the frame are drawn by the
// control on top.

#include "viewer/PreparedLevels.h"
#include "viewer/ViewGeometry.h"
#include "viewer/ZoomCache.h"

#include <vector>

struct tViewFrame {
    int width = 0, height = 0;
    std::vector<tViewPixel> pixels; // width x height, rows width apart
};

class MapViewRenderer {
public:
    MapViewRenderer();
    // Tile size (the pyramid's base edge, 256 by default; the zoom cache's tiles are a quarter of it)
    // and memory budgets chosen by the caller. Tests use small ones. `preparedBudget` 0 prepares no
    // levels in the background.
    MapViewRenderer(int tileSize, std::size_t pyramidBudget, std::size_t cacheBudget, std::size_t preparedBudget = 0);
    MapViewRenderer(const MapViewRenderer&) = delete;
    MapViewRenderer& operator=(const MapViewRenderer&) = delete;

    // The image to show (not owned; nullptr or an empty bitmap shows nothing). Drops every cache and
    // starts preparing the reduced levels in the background; the image must not change until the next
    // SetImage (nullptr stops that work) or the end of the renderer.
    void SetImage(const Bitmap* image);

    // The background preparation of the reduced levels has ended; Wait blocks until it has.
    bool ReducedLevelsReady() const { return prepared_.Finished(); }
    void WaitForReducedLevels() { prepared_.Wait(); }
    std::size_t PreparedBytes() const { return prepared_.Bytes(); }

    // Fills the frame, view.viewWidth x view.viewHeight, with the background and the visible image.
    void Render(const tMapView& view, bool antiAlias, double cacheMagLimit, Colour background, tViewFrame& frame);

    // The magnification and smoothing the zoom cache was last made for; magnification 0 when none.
    double CacheMagnification() const { return cacheMagnification_; }
    bool CacheAntiAlias() const { return cacheAntiAlias_; }
    std::size_t CacheBytes() const { return pyramid_.Bytes() + cache_.Bytes(); }

private:
    void DrawAveraged(const tMapView& view, tViewFrame& frame);

    const Bitmap* image_ = nullptr;
    PreparedLevels prepared_;
    std::size_t preparedBudget_;
    ZoomPyramid pyramid_;
    ZoomCache cache_;
    double cacheMagnification_ = 0;
    bool cacheAntiAlias_ = false;
};
