/*
 * Holds tiles in a hash map with a byte total that every insert, replacement and clear keeps in
 * step. Find and Insert stamp a tile with the current round. Trim, run once per repaint, then
 * evicts only tiles stamped in earlier rounds.
 */
#include "viewer/ViewTileStore.h"

#include <algorithm>
#include <utility>

namespace {

std::size_t TileBytes(const tViewTile& tile) { return tile.pixels.size() * sizeof(tViewPixel); }

} // namespace

tViewTile* ViewTileStore::Find(std::uint64_t key)
{
    const auto found = tiles_.find(key);
    if (found == tiles_.end())
        return nullptr;
    found->second.lastUse = round_;
    return &found->second;
}

tViewTile& ViewTileStore::Insert(std::uint64_t key, tViewTile tile)
{
    tile.lastUse = round_;
    bytes_ += TileBytes(tile);
    // A key already held keeps its map node, and its old size comes off so bytes_ counts only the
    // new tile.
    const auto [place, added] = tiles_.try_emplace(key);
    if (!added)
        bytes_ -= TileBytes(place->second);
    place->second = std::move(tile);
    return place->second;
}

void ViewTileStore::Clear()
{
    tiles_.clear();
    bytes_ = 0;
}

void ViewTileStore::Trim()
{
    if (bytes_ > budget_) {
        std::vector<std::pair<std::uint64_t, std::uint64_t>> old; // last use, key
        for (const auto& [key, tile] : tiles_)
            if (tile.lastUse < round_)
                old.emplace_back(tile.lastUse, key);
        // Pairs sort by last use first, so the tiles used longest ago are erased first.
        std::sort(old.begin(), old.end());
        for (const auto& [lastUse, key] : old) {
            if (bytes_ <= budget_)
                break;
            const auto found = tiles_.find(key);
            bytes_ -= TileBytes(found->second);
            tiles_.erase(found);
        }
    }
    ++round_;
}
