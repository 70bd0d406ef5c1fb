#pragma once
// Reduced copies of a map image — level k is the image reduced by 2^k, ceil(W / 2^k) x ceil(H / 2^k)
// pixels, each the mean of the image pixels under it — made tile by tile when first needed. A
// reduced view then reads at most four pixels of some level per pixel it shows, whatever the
// magnification, instead of every image pixel under it. Level 0 is the image itself.
//
// Levels 1 and 2 are made from the image directly (2 x 2 and 4 x 4 means), every further level from
// the one before it. A view fitted to a large map (10 %, level 3) so never makes level 1, the largest,
// which only views between 25 % and 50 % need, and then only where they look. Tiles shrink with the
// level so that each covers about the same image area: a pan that brings new parts into view makes
// only the little that has become visible.

#include "imaging/PointRect.h"
#include "viewer/ViewTileStore.h"

class PreparedLevels;

// ceil(extent / 2^level), the width or height of a level.
int LevelExtent(int extent, int level);
// The edge of a level's tiles for a pyramid whose base tiles are `baseTileSize` pixels.
int LevelTileSize(int baseTileSize, int level);

class ZoomPyramid {
public:
    explicit ZoomPyramid(int tileSize = 256, std::size_t byteBudget = std::size_t{192} << 20);

    // The image the levels are made from (not owned; it must outlive its use here), or nullptr.
    // Forgets every level made so far.
    void SetImage(const Bitmap* image);
    const Bitmap* Image() const { return image_; }

    int LevelWidth(int level) const;
    int LevelHeight(int level) const;

    // Copies the pixels of `rect`, which lies inside the level, to out (rows `stride` pixels apart).
    void Extract(int level, tRect rect, tViewPixel* out, std::ptrdiff_t stride);

    // Ends a repaint: keeps the store within its budget.
    void Trim() { tiles_.Trim(); }
    std::size_t Bytes() const { return tiles_.Bytes(); }

    // Tiles made in the background, taken before making one (not owned; nullptr for none).
    void UsePrepared(const PreparedLevels* prepared) { prepared_ = prepared; }
    // Makes tile (tileX, tileY) of a level of 1 or more, reading the levels it is made from through
    // this pyramid; the tile is not kept.
    tViewTile MakeTile(int level, int tileX, int tileY);

private:
    const tViewTile& Tile(int level, int tileX, int tileY);
    int TileSize(int level) const { return LevelTileSize(tileSize_, level); }

    const Bitmap* image_ = nullptr;
    int tileSize_;
    ViewTileStore tiles_;
    const PreparedLevels* prepared_ = nullptr;
};
