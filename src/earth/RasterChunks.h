#pragma once
// The full-resolution pixels of a georeferenced image, piece by piece: a large TIFF is read strip
// band by strip band (or tile by tile) when a view needs it, and only the pieces used lately are
// kept, so a view of a 20000 x 15000 image decodes what it shows and not the whole file.

#include "imaging/Bitmap.h"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

class RasterChunks {
public:
    virtual ~RasterChunks() = default;
    int width() const { return width_; }
    int height() const { return height_; }
    int chunkWidth() const { return chunkWidth_; }
    int chunkHeight() const { return chunkHeight_; }
    int chunkColumns() const { return (width_ + chunkWidth_ - 1) / chunkWidth_; }
    int chunkRows() const { return (height_ + chunkHeight_ - 1) / chunkHeight_; }
    // Chunk (cx, cy): 24 bit, chunkWidth x chunkHeight pixels, less at the right and bottom edges. A
    // chunk that cannot be decoded comes back filled with the outside-coverage colour. Safe to call
    // from several threads.
    virtual std::shared_ptr<const Bitmap> Chunk(int cx, int cy) const = 0;

protected:
    int width_ = 0, height_ = 0, chunkWidth_ = 1, chunkHeight_ = 1;
};

// An image decoded whole (the formats read through LoadMapImage): one chunk.
class BitmapChunks final : public RasterChunks {
public:
    explicit BitmapChunks(std::shared_ptr<const Bitmap> image);
    std::shared_ptr<const Bitmap> Chunk(int, int) const override { return image_; }

private:
    std::shared_ptr<const Bitmap> image_;
};

// A TIFF file read through libtiff's RGBA interface in pieces that follow its strips or tiles.
class TiffChunks final : public RasterChunks {
public:
    // Opens the file (the GeoTIFF tags must be registered before, to be read); throws KorvathError
    // naming it when libtiff cannot open or read it.
    TiffChunks(const std::string& path, std::size_t cacheBytes = std::size_t{256} << 20);
    ~TiffChunks() override;
    std::shared_ptr<const Bitmap> Chunk(int cx, int cy) const override;
    // Reads a chunk without keeping it (for a pass over the whole image).
    std::shared_ptr<const Bitmap> ReadChunk(int cx, int cy) const;
    struct tiff* handle() const { return tif_; }

private:
    std::string path_;
    struct tiff* tif_ = nullptr;
    mutable std::mutex readMutex_; // libtiff handles are not shared between threads
    mutable std::mutex cacheMutex_;
    std::size_t cacheBytes_;
    mutable std::size_t usedBytes_ = 0;
    mutable std::list<std::uint64_t> recent_; // most recent first
    struct Entry {
        std::shared_ptr<const Bitmap> pixels;
        std::list<std::uint64_t>::iterator place;
    };
    mutable std::unordered_map<std::uint64_t, Entry> cache_;
};
