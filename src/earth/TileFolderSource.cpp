/*
 * Serves a folder of map tiles laid out as zoom/x/y image files. The constructor keeps the
 * numbered zoom folders up to 30 that hold at least one tile, sorted ascending. Render picks one
 * zoom per block through ZoomFor and maps each pixel's Mercator u, v to a tile and a pixel within
 * it. It gets tiles from Tile, which loads them and keeps the 600 most recently used in an LRU
 * cache; a tile that could not be found or read is cached as null. Pixels with no tile, or above
 * or below the map, get the outside-coverage colour.
 */
#include "earth/TileFolderSource.h"

#include "imaging/ImageFiles.h"
#include "platform/KorvathError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

constexpr int kMaximumZoom = 30;
constexpr std::size_t kCachedTiles = 600; // about 110 MB of decoded tiles

std::optional<int> NumberName(const fs::path& path)
{
    const std::string name = path.filename().string();
    int value = 0;
    // Only names that are wholly a non-negative decimal int qualify: "12" does, while "12a", "-3",
    // an empty name and values out of int range do not.
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (error != std::errc() || end != name.data() + name.size() || value < 0)
        return std::nullopt;
    return value;
}

bool IsTileFile(const fs::path& path)
{
    std::string ext = path.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (ext == ".png" || ext == ".jpg" || ext == ".jpeg") && NumberName(path.stem()).has_value();
}

// Whether the zoom folder holds at least one x/y tile.
bool HoldsTiles(const fs::path& zoomFolder)
{
    // The error_code forms keep an unreadable folder from throwing; iteration then just finds
    // nothing.
    std::error_code error;
    for (const fs::directory_entry& column : fs::directory_iterator(zoomFolder, error))
        if (column.is_directory(error) && NumberName(column.path()))
            for (const fs::directory_entry& tile : fs::directory_iterator(column.path(), error))
                if (tile.is_regular_file(error) && IsTileFile(tile.path()))
                    return true;
    return false;
}

} // namespace

TileFolderSource::TileFolderSource(std::string folder) : folder_(std::move(folder))
{
    std::error_code error;
    if (!fs::is_directory(folder_, error))
        throw KorvathError("The_folder %s does_not_exist", {folder_});
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
        const std::optional<int> z = NumberName(entry.path());
        if (z && *z <= kMaximumZoom && entry.is_directory(error) && HoldsTiles(entry.path()))
            levels_.push_back(*z);
    }
    if (levels_.empty())
        throw KorvathError("The_folder %s contains_no_map_tiles z/x/y.png or z/x/y.jpg", {folder_});
    std::sort(levels_.begin(), levels_.end());
}

std::string TileFolderSource::Description() const { return fs::path(folder_).filename().string() + " (z/x/y)"; }

int TileFolderSource::ZoomFor(double unitsPerPixel) const
{
    // Tile pixels at zoom z are 1 / (256 * 2^z) units: the first z at which they are no larger.
    const int wanted = static_cast<int>(std::ceil(std::log2(1.0 / (kTileSize * unitsPerPixel)) - 1e-9));
    // The nearest level the folder has, preferring the finer one.
    const auto finer = std::lower_bound(levels_.begin(), levels_.end(), wanted);
    if (finer == levels_.end())
        return levels_.back();
    if (*finer == wanted || finer == levels_.begin())
        return *finer;
    // With levels 8 and 12, wanted 11 gives 12, while wanted 10 is a tie and gives 8.
    return wanted - *(finer - 1) <= *finer - wanted ? *(finer - 1) : *finer;
}

std::shared_ptr<const Bitmap> TileFolderSource::Tile(int z, std::int64_t x, std::int64_t y) const
{
    // z takes the top 6 bits and x and y take 29 bits each, so keys stay distinct while x and y
    // are below 2^29.
    const std::uint64_t key = static_cast<std::uint64_t>(z) << 58 | static_cast<std::uint64_t>(x) << 29 | static_cast<std::uint64_t>(y);
    {
        std::lock_guard lock(cacheMutex_);
        if (auto found = cache_.find(key); found != cache_.end()) {
            recent_.splice(recent_.begin(), recent_, found->second.place);
            return found->second.pixels;
        }
    }
    std::shared_ptr<const Bitmap> tile;
    const fs::path base = fs::path(folder_) / std::to_string(z) / std::to_string(x);
    // The first existing spelling is used, and the loop stops there even if decoding fails. Only
    // tiles exactly kTileSize square are kept.
    for (const char* ext : {".png", ".jpg", ".jpeg", ".PNG", ".JPG"}) {
        const fs::path file = base / (std::to_string(y) + ext);
        std::error_code error;
        if (!fs::is_regular_file(file, error))
            continue;
        try {
            std::unique_ptr<Bitmap> image;
            LoadMapImage(file.string(), image, false);
            if (image && image->width() == kTileSize && image->height() == kTileSize) {
                image->setPixelFormat(tPixelFormat::pf24bit);
                tile = std::move(image);
            }
        } catch (const std::exception&) {
            // A damaged tile is drawn as a missing one.
        }
        break;
    }
    std::lock_guard lock(cacheMutex_);
    if (auto found = cache_.find(key); found != cache_.end())
        return found->second.pixels;
    recent_.push_front(key);
    cache_.emplace(key, Entry{tile, recent_.begin()});
    // Limited by tile count, not bytes; null entries count too.
    while (recent_.size() > kCachedTiles) {
        cache_.erase(recent_.back());
        recent_.pop_back();
    }
    return tile;
}

void TileFolderSource::Render(const tRenderBlock& block, std::uint8_t* bgr, std::size_t stride) const
{
    const int z = ZoomFor(block.unitsPerPixel);
    // For example, z = 2 gives 4 tiles across and 1024 tile pixels around the world.
    const std::int64_t tiles = std::int64_t{1} << z;
    const double worldPixels = static_cast<double>(tiles) * kTileSize; // tile pixels across the world
    for (int y = 0; y < block.height; ++y) {
        std::uint8_t* out = bgr + stride * static_cast<std::size_t>(y);
        const double v = block.origin.v + y * block.unitsPerPixel;
        if (v < 0 || v >= 1) {
            FillBgrRow(out, block.width, kOutsideCoverageColour);
            continue;
        }
        const auto py = static_cast<std::int64_t>(v * worldPixels);
        const std::int64_t ty = py / kTileSize;
        const int rowInTile = static_cast<int>(py - ty * kTileSize);
        // A tile is fetched only when the column crosses into a new tile, so each row calls Tile
        // about once per tile it spans.
        std::int64_t currentTile = -1;
        std::shared_ptr<const Bitmap> tile;
        for (int x = 0; x < block.width; ++x, out += 3) {
            double u = block.origin.u + x * block.unitsPerPixel;
            // Wraps u into 0..1 (-0.25 becomes 0.75). The min catches u that rounds up to
            // worldPixels.
            u -= std::floor(u); // the world repeats east and west
            const auto px = std::min(static_cast<std::int64_t>(u * worldPixels), tiles * kTileSize - 1);
            const std::int64_t tx = px / kTileSize;
            if (tx != currentTile) {
                tile = Tile(z, tx, ty);
                currentTile = tx;
            }
            if (!tile) {
                out[0] = static_cast<std::uint8_t>(BlueOf(kOutsideCoverageColour));
                out[1] = static_cast<std::uint8_t>(GreenOf(kOutsideCoverageColour));
                out[2] = static_cast<std::uint8_t>(RedOf(kOutsideCoverageColour));
                continue;
            }
            const std::uint8_t* p = tile->row(rowInTile) + 3 * (px - tx * kTileSize);
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
        }
    }
}
