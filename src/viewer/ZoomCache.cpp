/*
 * Draw copies the visible part of the image, reduced to width x height, out of fixed-size tiles.
 * Tile makes each on first use and keeps it in a ViewTileStore. Unsmoothed tiles sample the full
 * image directly. Smoothed ones choose a pyramid level, extract only the level pixels under the
 * tile and area-average them. Trim after each repaint keeps the store within budget.
 */
#include "viewer/ZoomCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

ZoomCache::ZoomCache(ZoomPyramid& pyramid, int tileSize, std::size_t byteBudget)
    : pyramid_(pyramid), tileSize_(tileSize), tiles_(byteBudget)
{
}

void ZoomCache::Invalidate()
{
    tiles_.Clear();
    width_ = height_ = 0;
}

void ZoomCache::Draw(int width, int height, bool antiAlias, int x, int y, const tPixelTarget& target)
{
    if (!pyramid_.Image() || pyramid_.Image()->empty() || width <= 0 || height <= 0)
        return;
    // Tiles made for another size or mode hold other pixels, so the whole store is dropped rather
    // than keyed by size.
    if (width != width_ || height != height_ || antiAlias != antiAlias_) {
        tiles_.Clear();
        width_ = width;
        height_ = height;
        antiAlias_ = antiAlias;
    }
    // The part of the reduced image the target shows, in reduced pixels.
    const int x0 = std::max(x, 0), x1 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + target.width, width));
    const int y0 = std::max(y, 0), y1 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + target.height, height));
    const int t = tileSize_;
    for (int ty = y0 / t; ty * t < y1; ++ty) {
        for (int tx = x0 / t; tx * t < x1; ++tx) {
            const tViewTile& tile = Tile(tx, ty);
            // The last tile of a row or column may be smaller than tileSize_, so the copy is
            // clipped to the tile's real extent.
            const int cx0 = std::max(x0, tx * t), cx1 = std::min(x1, tx * t + tile.width);
            const int cy0 = std::max(y0, ty * t), cy1 = std::min(y1, ty * t + tile.height);
            for (int row = cy0; row < cy1; ++row)
                std::memcpy(target.pixels + target.stride * (row - y) + (cx0 - x),
                            tile.pixels.data() + static_cast<std::size_t>(row - ty * t) * tile.width + (cx0 - tx * t),
                            static_cast<std::size_t>(cx1 - cx0) * sizeof(tViewPixel));
        }
    }
}

const tViewTile& ZoomCache::Tile(int tileX, int tileY)
{
    // The tile column goes in the high 32 bits and the row in the low 32 bits.
    const std::uint64_t key = static_cast<std::uint64_t>(tileX) << 32 | static_cast<std::uint32_t>(tileY);
    if (const tViewTile* found = tiles_.Find(key))
        return *found;

    const Bitmap& image = *pyramid_.Image();
    const int t = tileSize_;
    const int u0 = tileX * t, v0 = tileY * t;
    tViewTile tile;
    tile.width = std::min(t, width_ - u0);
    tile.height = std::min(t, height_ - v0);
    // Opaque black is what remains wherever NearestSample or AreaAverage leaves a pixel as it is.
    tile.pixels.assign(static_cast<std::size_t>(tile.width) * tile.height, 0xFF000000u);
    const tPixelTarget target{tile.pixels.data(), tile.width, tile.width, tile.height};

    if (!antiAlias_) {
        // For example, an image 4000 wide reduced to width 1000 gives step 4, so reduced column u
        // samples around image column 4u + 2.
        const double stepX = static_cast<double>(image.width()) / width_;
        const double stepY = static_cast<double>(image.height()) / height_;
        NearestSample(image, {u0 * stepX, stepX}, {v0 * stepY, stepY}, target);
        return tiles_.Insert(key, std::move(tile));
    }

    // The most reduced level that is still at least as large as the cache, so that each reduced pixel
    // averages between one and two level pixels across.
    int level = 0;
    // For example, with an image 4000 wide at width 1000, level 1 (2000) and level 2 (1000) still
    // reach the width but level 3 (500) does not. That chooses level 2, whose step is 1.
    while (level < 30 && image.width() / std::ldexp(1.0, level + 1) >= width_
           && image.height() / std::ldexp(1.0, level + 1) >= height_)
        ++level;
    const double stepX = image.width() / (std::ldexp(1.0, level) * width_);
    const double stepY = image.height() / (std::ldexp(1.0, level) * height_);
    const tAxisMap across{u0 * stepX, stepX}, down{v0 * stepY, stepY};
    // The rectangle covers the whole level pixels under the tile's interval, from floor to ceil,
    // clipped to the level so Extract's precondition holds.
    const tRect source{static_cast<int>(std::floor(across.origin)), static_cast<int>(std::floor(down.origin)),
                       std::min(static_cast<int>(std::ceil(across.origin + tile.width * stepX)), pyramid_.LevelWidth(level)),
                       std::min(static_cast<int>(std::ceil(down.origin + tile.height * stepY)), pyramid_.LevelHeight(level))};
    std::vector<tViewPixel> block(static_cast<std::size_t>(source.width()) * source.height());
    pyramid_.Extract(level, source, block.data(), source.width());
    // The block's left and top place its pixels in level coordinates, the same frame as the axis
    // maps' origins.
    AreaAverage({block.data(), source.width(), source.left, source.top, source.width(), source.height()}, across, down,
                target);
    return tiles_.Insert(key, std::move(tile));
}
