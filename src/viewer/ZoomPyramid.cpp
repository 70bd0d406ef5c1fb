/*
 * Builds reduced levels lazily. Extract serves level 0 by converting bitmap rows, and higher
 * levels by copying tiles that Tile takes from prepared tiles, then from the store, and otherwise
 * from MakeTile. Levels 1 and 2 shrink straight from the bitmap, and higher levels from an Extract
 * of the level below, so one tile can make tiles beneath it. SetImage empties the store.
 */
#include "viewer/ZoomPyramid.h"

#include "platform/Contract.h"
#include "viewer/PreparedLevels.h"

#include <algorithm>
#include <cstring>
#include <vector>

int LevelExtent(int extent, int level)
{
    // Without overflow.
    const long long size = (static_cast<long long>(extent) + (1LL << level) - 1) >> level;
    return static_cast<int>(size);
}

int LevelTileSize(int baseTileSize, int level)
{
    // Tiles halve per level but never go below an eighth of the base or below 1. For example, base
    // 256 gives 256, 128, 64, and then 32 from level 3 on.
    return std::max(baseTileSize >> level, std::max(1, baseTileSize / 8));
}

namespace {

std::uint64_t TileKey(int level, int tileX, int tileY)
{
    // The level goes in the top six bits, the column from bit 29 up, and the row in the low 29
    // bits.
    return static_cast<std::uint64_t>(level) << 58 | static_cast<std::uint64_t>(tileX) << 29
        | static_cast<std::uint64_t>(tileY);
}

} // namespace

ZoomPyramid::ZoomPyramid(int tileSize, std::size_t byteBudget) : tileSize_(tileSize), tiles_(byteBudget) {}

void ZoomPyramid::SetImage(const Bitmap* image)
{
    image_ = image;
    // Tiles of the old image would show the wrong pixels for the new one.
    tiles_.Clear();
}

int ZoomPyramid::LevelWidth(int level) const { return image_ ? LevelExtent(image_->width(), level) : 0; }
int ZoomPyramid::LevelHeight(int level) const { return image_ ? LevelExtent(image_->height(), level) : 0; }

void ZoomPyramid::Extract(int level, tRect rect, tViewPixel* out, std::ptrdiff_t stride)
{
    KORVATH_EXPECTS(image_ && rect.left >= 0 && rect.top >= 0 && rect.right <= LevelWidth(level)
                    && rect.bottom <= LevelHeight(level));
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // Level 0 has no tiles, so its rows are converted from the bitmap on every call.
    if (level == 0) {
        const BitmapRowReader read(*image_);
        for (int y = rect.top; y < rect.bottom; ++y)
            read(y, rect.left, rect.width(), out + stride * (y - rect.top));
        return;
    }
    const int t = TileSize(level);
    for (int ty = rect.top / t; ty * t < rect.bottom; ++ty) {
        for (int tx = rect.left / t; tx * t < rect.right; ++tx) {
            // The reference stays usable through the copy: tiles inserted while making later tiles
            // do not move it, by the store's rule for Find and Insert.
            const tViewTile& tile = Tile(level, tx, ty);
            const int x0 = std::max(rect.left, tx * t), x1 = std::min(rect.right, tx * t + tile.width);
            const int y0 = std::max(rect.top, ty * t), y1 = std::min(rect.bottom, ty * t + tile.height);
            for (int y = y0; y < y1; ++y)
                std::memcpy(out + stride * (y - rect.top) + (x0 - rect.left),
                            tile.pixels.data() + static_cast<std::size_t>(y - ty * t) * tile.width + (x0 - tx * t),
                            static_cast<std::size_t>(x1 - x0) * sizeof(tViewPixel));
        }
    }
}

const tViewTile& ZoomPyramid::Tile(int level, int tileX, int tileY)
{
    // Prepared tiles are taken ahead of the store and are returned without being stored.
    if (prepared_)
        if (const tViewTile* ready = prepared_->Find(level, tileX, tileY))
            return *ready;
    const std::uint64_t key = TileKey(level, tileX, tileY);
    if (const tViewTile* found = tiles_.Find(key))
        return *found;
    return tiles_.Insert(key, MakeTile(level, tileX, tileY));
}

tViewTile ZoomPyramid::MakeTile(int level, int tileX, int tileY)
{
    const int t = TileSize(level);
    const int x0 = tileX * t, y0 = tileY * t;
    tViewTile tile;
    tile.width = std::min(t, LevelWidth(level) - x0);
    tile.height = std::min(t, LevelHeight(level) - y0);
    tile.pixels.resize(static_cast<std::size_t>(tile.width) * tile.height);

    // The blocks under the tile on the level it is made from.
    const int from = level <= 2 ? 0 : level - 1;
    const int f = 1 << (level - from);
    // Clipping makes edge tiles average only pixels that exist. For example, an image 1001 wide
    // gives a level 1 that is 501 wide, whose last column reads image column 1000 alone.
    const tRect parent{f * x0, f * y0, std::min(f * (x0 + tile.width), LevelWidth(from)),
                       std::min(f * (y0 + tile.height), LevelHeight(from))};
    const tPixelTarget target{tile.pixels.data(), tile.width, tile.width, tile.height};
    if (from == 0) {
        ShrinkBitmapRect(*image_, parent, f, target);
    } else {
        std::vector<tViewPixel> block(static_cast<std::size_t>(parent.width()) * parent.height());
        // Extract goes through Tile, so tiles of the level below are made and stored as needed,
        // down to level 2, which reads the image.
        Extract(from, parent, block.data(), parent.width());
        // The block's top-left counts as (0, 0), so target pixel i reads block columns fi to fi +
        // f - 1.
        ShrinkBlock({block.data(), parent.width(), 0, 0, parent.width(), parent.height()}, f, target);
    }
    return tile;
}
