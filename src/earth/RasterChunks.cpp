/*
 * Supplies image pixels in chunks. BitmapChunks hands out an already decoded image as its only
 * chunk. TiffChunks sizes its chunks by the file's tiles or bands of whole strips, and decodes one
 * chunk at a time through libtiff's RGBA interface into 24-bit BGR. It keeps recently used chunks
 * in an LRU cache limited by bytes. readMutex_ serialises use of the single TIFF handle, and
 * cacheMutex_ guards the map, the recency list and the byte count. The cache lock is not held
 * while decoding, so threads only wait on each other for the handle.
 */
#include "earth/RasterChunks.h"

#include "earth/MapSource.h"
#include "imaging/ImageFileIo.h"
#include "platform/KorvathError.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include <tiffio.h>

namespace {

// Silences libtiff's messages for this handle; failures still show in the return values checked
// below and in the reason text.
int QuietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

constexpr int kMinimumChunkRows = 64;
constexpr int kUncompressedChunkColumns = 1024;

} // namespace

BitmapChunks::BitmapChunks(std::shared_ptr<const Bitmap> image) : image_(std::move(image))
{
    // The floor of 1 keeps the chunkColumns and chunkRows divisions defined for an empty bitmap.
    width_ = chunkWidth_ = std::max(1, image_->width());
    height_ = chunkHeight_ = std::max(1, image_->height());
}

TiffChunks::TiffChunks(const std::string& path, std::size_t cacheBytes) : path_(path), cacheBytes_(cacheBytes)
{
    OpenForReading(path); // a clear message for a missing or unreadable file
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, QuietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, QuietHandler, nullptr);
    tif_ = TIFFOpenExt(path.c_str(), "r", options);
    TIFFOpenOptionsFree(options);
    if (!tif_)
        throw KorvathError("%s is_no_readable_TIFF_file", {path});
    std::uint32_t w = 0, h = 0;
    TIFFGetField(tif_, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif_, TIFFTAG_IMAGELENGTH, &h);
    char reason[1024] = "";
    // The handle is closed before throwing because the destructor does not run when a constructor
    // throws. The size limit keeps both sides within int.
    if (w == 0 || h == 0 || w > 0x7FFFFFF || h > 0x7FFFFFF || !TIFFRGBAImageOK(tif_, reason)) {
        TIFFClose(tif_);
        tif_ = nullptr;
        throw KorvathError("%s cannot_be_read: %s", {path, reason[0] ? reason : "invalid image size"});
    }
    width_ = static_cast<int>(w);
    height_ = static_cast<int>(h);
    if (TIFFIsTiled(tif_)) {
        std::uint32_t tw = 0, th = 0;
        TIFFGetField(tif_, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif_, TIFFTAG_TILELENGTH, &th);
        // Chunks match tiles, but are never under 16 pixels or larger than the image.
        chunkWidth_ = static_cast<int>(std::clamp<std::uint32_t>(tw, 16, w));
        chunkHeight_ = static_cast<int>(std::clamp<std::uint32_t>(th, 16, h));
    } else {
        std::uint32_t rowsPerStrip = h;
        TIFFGetFieldDefaulted(tif_, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, h);
        // Whole strips, at least a band of rows, so that narrow strips are not read one by one.
        const std::uint32_t strips = std::max<std::uint32_t>(1, (kMinimumChunkRows + rowsPerStrip - 1) / rowsPerStrip);
        // Uncompressed strips can be read in part at no extra cost, so a view that needs a narrow
        // part of a wide image converts only that part; compressed strips are decoded whole anyway.
        std::uint16_t compression = COMPRESSION_NONE;
        TIFFGetFieldDefaulted(tif_, TIFFTAG_COMPRESSION, &compression);
        chunkWidth_ = compression == COMPRESSION_NONE ? std::min(width_, kUncompressedChunkColumns) : width_;
        // The 64-bit product cannot overflow before it is capped by the image height.
        chunkHeight_ = static_cast<int>(std::min<std::uint64_t>(h, std::uint64_t{rowsPerStrip} * strips));
    }
}

TiffChunks::~TiffChunks()
{
    if (tif_)
        TIFFClose(tif_);
}

std::shared_ptr<const Bitmap> TiffChunks::ReadChunk(int cx, int cy) const
{
    const int x0 = cx * chunkWidth_, y0 = cy * chunkHeight_;
    // Edge chunks are cut short: with a width of 2500 and chunks 1024 wide, chunk 2 starts at 2048
    // and is 452 wide.
    const int w = std::min(chunkWidth_, width_ - x0), h = std::min(chunkHeight_, height_ - y0);
    auto chunk = std::make_shared<Bitmap>(w, h, tPixelFormat::pf24bit);
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(w) * h);
    bool ok = false;
    {
        std::lock_guard lock(readMutex_);
        char reason[1024] = "";
        TIFFRGBAImage image;
        // A fresh RGBA reader per chunk: the offsets pick the window, and top-left orientation
        // makes raster row 0 the chunk's top row.
        if (TIFFRGBAImageBegin(&image, tif_, 0, reason)) {
            image.req_orientation = ORIENTATION_TOPLEFT;
            image.row_offset = y0;
            image.col_offset = x0;
            ok = TIFFRGBAImageGet(&image, raster.data(), static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)) == 1;
            TIFFRGBAImageEnd(&image);
        }
    }
    for (int y = 0; y < h; ++y) {
        std::uint8_t* out = chunk->row(y);
        // A failed decode fills the whole chunk; otherwise each packed RGBA value is split into B,
        // G, R bytes.
        if (!ok) {
            FillBgrRow(out, w, kOutsideCoverageColour);
            continue;
        }
        const std::uint32_t* in = raster.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x, out += 3) {
            out[0] = static_cast<std::uint8_t>(TIFFGetB(in[x]));
            out[1] = static_cast<std::uint8_t>(TIFFGetG(in[x]));
            out[2] = static_cast<std::uint8_t>(TIFFGetR(in[x]));
        }
    }
    return chunk;
}

std::shared_ptr<const Bitmap> TiffChunks::Chunk(int cx, int cy) const
{
    // cy fills the upper 32 bits; casting cx to uint32 keeps a negative cx from spilling into
    // them.
    const std::uint64_t key = static_cast<std::uint64_t>(cy) << 32 | static_cast<std::uint32_t>(cx);
    {
        std::lock_guard lock(cacheMutex_);
        if (auto found = cache_.find(key); found != cache_.end()) {
            // splice moves the node to the front without invalidating the iterator stored in the
            // entry.
            recent_.splice(recent_.begin(), recent_, found->second.place);
            return found->second.pixels;
        }
    }
    std::shared_ptr<const Bitmap> chunk = ReadChunk(cx, cy);
    std::lock_guard lock(cacheMutex_);
    // Two threads may decode the same chunk at once; the first one stored is kept and returned to
    // both.
    if (auto found = cache_.find(key); found != cache_.end())
        return found->second.pixels; // another thread read it meanwhile
    recent_.push_front(key);
    cache_.emplace(key, Entry{chunk, recent_.begin()});
    usedBytes_ += chunk->byteCount();
    // Evicts the least recent chunks until the byte budget holds, but always keeps the newest one,
    // even when it alone exceeds the budget. Callers still holding an evicted chunk keep it alive
    // through their shared_ptr.
    while (usedBytes_ > cacheBytes_ && recent_.size() > 1) {
        const auto oldest = cache_.find(recent_.back());
        usedBytes_ -= oldest->second.pixels->byteCount();
        cache_.erase(oldest);
        recent_.pop_back();
    }
    return chunk;
}
