#pragma once
// A folder of XYZ map tiles (z/x/y.png or z/x/y.jpg, 256 x 256 pixels, the slippy-map scheme: tile
// (x, y) of zoom z covers u in [x, x + 1) / 2^z and v in [y, y + 1) / 2^z) as the globe's map. The
// zoom level follows the view: the coarsest whose tile pixels are no larger than the view's pixels,
// limited to the levels the folder has; beyond them the nearest level is enlarged or reduced. A tile
// that is missing or cannot be decoded is drawn in the outside-coverage colour.

#include "earth/MapSource.h"

#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class TileFolderSource final : public MapSource {
public:
    // Throws KorvathError naming the folder when it does not exist or holds no z/x/y tile.
    explicit TileFolderSource(std::string folder);

    void Render(const tRenderBlock& block, std::uint8_t* bgr, std::size_t stride) const override;
    std::string Description() const override;

    int minimumZoom() const { return levels_.front(); }
    int maximumZoom() const { return levels_.back(); }
    // The zoom level a view of this many Mercator units per pixel reads.
    int ZoomFor(double unitsPerPixel) const;

private:
    // The decoded tile (256 x 256, 24 bit), or null when missing or damaged.
    std::shared_ptr<const Bitmap> Tile(int z, std::int64_t x, std::int64_t y) const;

    std::string folder_;
    std::vector<int> levels_; // zoom levels holding at least one tile, ascending
    mutable std::mutex cacheMutex_;
    mutable std::list<std::uint64_t> recent_;
    struct Entry {
        std::shared_ptr<const Bitmap> pixels;
        std::list<std::uint64_t>::iterator place;
    };
    mutable std::unordered_map<std::uint64_t, Entry> cache_;
};

inline constexpr int kTileSize = 256;
