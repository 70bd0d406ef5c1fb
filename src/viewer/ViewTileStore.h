#pragma once
// Tiles of view pixels kept between repaints, within a memory budget: when a repaint has left more
// than the budget, the tiles used longest ago go first. Tiles touched since the last trim are never
// dropped, so the tiles of the picture on screen stay whatever the budget.

#include "viewer/ViewPixels.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct tViewTile {
    int width = 0, height = 0;
    std::vector<tViewPixel> pixels; // width x height, rows width apart
    std::uint64_t lastUse = 0;
};

class ViewTileStore {
public:
    explicit ViewTileStore(std::size_t byteBudget) : budget_(byteBudget) {}

    // The tile under `key`, marked as used, or nullptr. The pointer stays valid until the next Trim or
    // Clear, whatever is inserted meanwhile.
    tViewTile* Find(std::uint64_t key);
    tViewTile& Insert(std::uint64_t key, tViewTile tile);
    void Clear();
    // Drops the least recently used tiles not used since the last trim until the store is within its
    // budget, then starts a new round of use.
    void Trim();

    std::size_t Bytes() const { return bytes_; }
    std::size_t TileCount() const { return tiles_.size(); }

private:
    std::unordered_map<std::uint64_t, tViewTile> tiles_;
    std::size_t bytes_ = 0;
    std::size_t budget_;
    std::uint64_t round_ = 1;
};
