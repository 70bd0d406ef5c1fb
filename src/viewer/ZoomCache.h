#pragma once
// The map image reduced as a whole to one size, for views below the cache limit: panning then only
// copies pixels already made. It is made tile by tile as parts come into view, so neither its memory
// nor the time of a zoom step grows with the size of the map; smoothed tiles are averaged from the
// pyramid level just above the reduced size.

#include "viewer/ZoomPyramid.h"

class ZoomCache {
public:
    explicit ZoomCache(ZoomPyramid& pyramid, int tileSize = 64, std::size_t byteBudget = std::size_t{96} << 20);

    // Forgets every tile (a new image).
    void Invalidate();

    // Copies the part from (x, y) of the pyramid's image reduced to width x height — by area averaging
    // when antiAlias, otherwise by dropping pixels — into target; target pixels beyond the reduced
    // image keep what they hold. Another size or smoothing than the last call's starts afresh.
    void Draw(int width, int height, bool antiAlias, int x, int y, const tPixelTarget& target);

    // Ends a repaint: keeps the store within its budget.
    void Trim() { tiles_.Trim(); }
    std::size_t Bytes() const { return tiles_.Bytes(); }

private:
    const tViewTile& Tile(int tileX, int tileY);

    ZoomPyramid& pyramid_;
    int tileSize_;
    ViewTileStore tiles_;
    int width_ = 0, height_ = 0;
    bool antiAlias_ = false;
};
