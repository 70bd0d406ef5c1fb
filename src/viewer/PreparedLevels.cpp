/*
 * Builds reduced zoom levels on a background thread, from the lowest level the byte budget allows
 * up to the first that fits in one tile, and publishes each finished tile through its own ready
 * flag. Start always stops and clears earlier work first; Find may run while the worker does and
 * sees a tile only once its flag is stored. The worker's own ZoomPyramid reads back from this
 * object, so tiles already made here feed the next level.
 */
#include "viewer/PreparedLevels.h"

#include "viewer/ZoomPyramid.h"

#include <chrono>

namespace {

std::size_t LevelBytes(const Bitmap& image, int level)
{
    return static_cast<std::size_t>(LevelExtent(image.width(), level)) * LevelExtent(image.height(), level)
        * sizeof(tViewPixel);
}

// Levels past the one that fits a single tile are never worth a thread's time.
int TopLevel(const Bitmap& image, int tileSize)
{
    // The search starts at level 1 and stops at 30 even if no level fits a tile.
    int level = 1;
    while (level < 30 && (LevelExtent(image.width(), level) > LevelTileSize(tileSize, level)
                          || LevelExtent(image.height(), level) > LevelTileSize(tileSize, level)))
        ++level;
    return level;
}

} // namespace

PreparedLevels::PreparedLevels(int tileSize) : tileSize_(tileSize) {}

PreparedLevels::~PreparedLevels() { Stop(); }

void PreparedLevels::Stop()
{
    stop_.store(true);
    if (worker_.joinable())
        worker_.join();
    // stop_ is cleared only after the join so the next worker is not told to quit at once;
    // finished_ true lets Wait return with nothing running.
    stop_.store(false);
    levels_.clear();
    firstLevel_ = 0;
    bytes_.store(0);
    finished_.store(true);
}

void PreparedLevels::Start(const Bitmap* image, std::size_t byteBudget)
{
    Stop();
    if (!image || image->empty())
        return;
    // From the top down, as many levels as fit the budget.
    const int top = TopLevel(*image, tileSize_);
    std::size_t total = 0;
    int first = top + 1;
    // Example with budget 10 MB and levels of 1, 4 and 16 MB from top down: 1 fits, 5 fits, 21
    // does not, so first ends at top - 1.
    while (first > 1 && total + LevelBytes(*image, first - 1) <= byteBudget) {
        --first;
        total += LevelBytes(*image, first);
    }
    // A budget too small even for the top level prepares nothing; finished_ stays true from Stop.
    if (first > top)
        return;
    // Entries below first stay empty so levels_ is indexed by level number.
    levels_.resize(static_cast<std::size_t>(top) + 1);
    for (int level = first; level <= top; ++level) {
        Level& l = levels_[static_cast<std::size_t>(level)];
        const int t = LevelTileSize(tileSize_, level);
        // Rounded up: a 1000-pixel level with 256-pixel tiles needs 4 tiles.
        l.tilesAcross = (LevelExtent(image->width(), level) + t - 1) / t;
        l.tilesDown = (LevelExtent(image->height(), level) + t - 1) / t;
        l.tiles = std::make_unique<Slot[]>(static_cast<std::size_t>(l.tilesAcross) * l.tilesDown);
    }
    firstLevel_ = first;
    // Cleared before the thread starts so Wait cannot return before the work begins.
    finished_.store(false);
    // Stop, called by the destructor and by every Start, joins this thread before levels_ is
    // cleared.
    worker_ = std::thread([this, image] { Work(image); });
}

const tViewTile* PreparedLevels::Find(int level, int tileX, int tileY) const
{
    if (level < firstLevel_ || level >= static_cast<int>(levels_.size()))
        return nullptr;
    const Level& l = levels_[static_cast<std::size_t>(level)];
    if (tileX < 0 || tileY < 0 || tileX >= l.tilesAcross || tileY >= l.tilesDown)
        return nullptr;
    const Slot& slot = l.tiles[static_cast<std::size_t>(tileY) * l.tilesAcross + tileX];
    // The acquire load pairs with the worker's release store, so a tile seen as ready has its
    // pixels visible here.
    return slot.ready.load(std::memory_order_acquire) ? &slot.tile : nullptr;
}

void PreparedLevels::Wait()
{
    while (!Finished())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Level by level from the largest prepared, so that each is made from the one below it when that is
// prepared already; the pyramid here keeps only what making the current tile needs.
void PreparedLevels::Work(const Bitmap* image)
{
    ZoomPyramid maker(tileSize_, std::size_t{4} << 20);
    maker.SetImage(image);
    maker.UsePrepared(this);
    for (int level = firstLevel_; level < static_cast<int>(levels_.size()); ++level) {
        Level& l = levels_[static_cast<std::size_t>(level)];
        for (int ty = 0; ty < l.tilesDown; ++ty)
            for (int tx = 0; tx < l.tilesAcross; ++tx) {
                // Checked before every tile, so Stop waits for at most one tile in progress.
                if (stop_.load(std::memory_order_relaxed))
                    return;
                Slot& slot = l.tiles[static_cast<std::size_t>(ty) * l.tilesAcross + tx];
                slot.tile = maker.MakeTile(level, tx, ty);
                bytes_.fetch_add(slot.tile.pixels.size() * sizeof(tViewPixel), std::memory_order_relaxed);
                slot.ready.store(true, std::memory_order_release);
                maker.Trim();
            }
    }
    // Reached only when every tile is made; a stopped worker returns earlier and Stop sets
    // finished_ itself.
    finished_.store(true, std::memory_order_release);
}
