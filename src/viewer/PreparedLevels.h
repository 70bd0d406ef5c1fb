#pragma once
// Reduced levels of the map made whole on a worker thread once an image is set, so that a jump to a
// far place or the first view at a new magnification finds them ready instead of reading the image.
// The view makes whatever it needs that is not ready yet itself, as before, so what it shows never
// waits for the worker and never depends on it: a tile here is made by the same code as one made on
// demand.
//
// Each tile is published once, complete, and never changes afterwards; the view thread reads
// published tiles without a lock. The levels prepared are the smallest ones whose pixels together
// fit the byte budget (all of them for most maps).

#include "imaging/Bitmap.h"
#include "viewer/ViewTileStore.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

class PreparedLevels {
public:
    // `tileSize` as the pyramid's, whose tiles these are.
    explicit PreparedLevels(int tileSize);
    ~PreparedLevels();
    PreparedLevels(const PreparedLevels&) = delete;
    PreparedLevels& operator=(const PreparedLevels&) = delete;

    // Stops any work on the previous image, forgets its tiles and starts on `image` (not owned; it
    // must not change until the next Start or the end of this object), preparing the smallest levels
    // whose pixels together fit `byteBudget`. nullptr: nothing.
    void Start(const Bitmap* image, std::size_t byteBudget);

    // The published tile, or nullptr.
    const tViewTile* Find(int level, int tileX, int tileY) const;

    // Every level within the budget is made (or there is nothing to make).
    bool Finished() const { return finished_.load(std::memory_order_acquire); }
    // Blocks until Finished; for benchmarks and tests.
    void Wait();
    // The smallest level number prepared (levels above it are prepared too); 0 when none.
    int FirstLevel() const { return firstLevel_; }
    std::size_t Bytes() const { return bytes_.load(std::memory_order_relaxed); }

private:
    struct Slot {
        std::atomic<bool> ready{false};
        tViewTile tile;
    };
    struct Level {
        int tilesAcross = 0, tilesDown = 0;
        std::unique_ptr<Slot[]> tiles;
    };
    void Stop();
    void Work(const Bitmap* image);

    int tileSize_;
    std::vector<Level> levels_; // index = level number; levels below firstLevel_ hold no slots
    int firstLevel_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{true};
    std::atomic<std::size_t> bytes_{0};
    std::thread worker_;
};
