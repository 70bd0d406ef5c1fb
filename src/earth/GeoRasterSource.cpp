/*
 * Serves a georeferenced image as a map source. Opening takes the georeferencing from GeoTIFF tags
 * or from a world file with its .prj text. The constructor builds reduced levels: the first at the
 * smallest power-of-two reduction that fits kReducedLevelPixels, each next one halved until it
 * fits 256 pixels. Render picks a level from the image columns per view pixel and samples the
 * nearest pixel row by row, from the chunks at full resolution or from levels_, whose entry 0 is
 * level firstLevel_. Anything outside the image gets the outside colour.
 */
#include "earth/GeoRasterSource.h"

#include "earth/GeoTiffTags.h"
#include "imaging/ImageFiles.h"
#include "platform/KorvathError.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

// Reduced levels start where a level fits this many pixels, so that memory stays bounded whatever
// the image (a 300-megapixel image keeps its quarter-size level, 19 megapixels, and smaller ones).
constexpr std::int64_t kReducedLevelPixels = 24'000'000;
constexpr int kSmallestLevelSide = 256;

Bitmap Halved(const Bitmap& from)
{
    // Odd sides round up and the last column or row pairs with itself: 5 columns give 3, the third
    // averaging column 4 with itself. The + 2 rounds the mean of four to the nearest value. Reads
    // and writes 3 bytes per pixel.
    const int w = (from.width() + 1) / 2, h = (from.height() + 1) / 2;
    Bitmap to(w, h, tPixelFormat::pf24bit);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* a = from.row(2 * y);
        const std::uint8_t* b = from.row(std::min(2 * y + 1, from.height() - 1));
        std::uint8_t* out = to.row(y);
        for (int x = 0; x < w; ++x) {
            const int x0 = 2 * x, x1 = std::min(2 * x + 1, from.width() - 1);
            for (int c = 0; c < 3; ++c)
                out[3 * x + c] = static_cast<std::uint8_t>((a[3 * x0 + c] + a[3 * x1 + c] + b[3 * x0 + c] + b[3 * x1 + c] + 2) / 4);
        }
    }
    return to;
}

std::string PrjTextBeside(const std::string& imagePath)
{
    namespace fs = std::filesystem;
    fs::path prj(imagePath);
    prj.replace_extension(".prj");
    std::error_code error;
    // The .prj is matched case-insensitively in the image's directory, or the current one. An
    // unreadable directory sets error instead of throwing, and no match gives empty text.
    for (const fs::directory_entry& entry : fs::directory_iterator(prj.has_parent_path() ? prj.parent_path() : fs::path("."), error)) {
        std::string a = entry.path().filename().string(), b = prj.filename().string();
        if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); }))
            return ReadSmallTextFile(entry.path().string());
    }
    return {};
}

bool IsTiffName(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".tif" || ext == ".tiff";
}

} // namespace

GeoRasterSource::GeoRasterSource(std::string path, std::unique_ptr<RasterChunks> chunks, const tGeoreference& georeference)
    : path_(std::move(path)), chunks_(std::move(chunks)), mapping_(ImageMappingOf(georeference))
{
    BuildReducedLevels();
}

std::string GeoRasterSource::Description() const { return std::filesystem::path(path_).filename().string(); }

void GeoRasterSource::BuildReducedLevels()
{
    const int W = chunks_->width(), H = chunks_->height();
    firstLevel_ = 1;
    // Level k has ceiling-divided sizes: 20000 x 15000 (300 MP) gives 75 MP at level 1 and 18.75
    // MP at level 2, so firstLevel_ becomes 2.
    while (firstLevel_ < 30 && (static_cast<std::int64_t>((W + (1 << firstLevel_) - 1) >> firstLevel_) *
                                ((H + (1 << firstLevel_) - 1) >> firstLevel_)) > kReducedLevelPixels)
        ++firstLevel_;
    // Images no larger than 256 pixels either way keep no reduced levels.
    if (std::max(W, H) <= kSmallestLevelSide) {
        firstLevel_ = 1;
        return;
    }
    // One pass over the image, in the order of its pieces: every pixel of the first reduced level
    // is the mean of the image pixels under it.
    const int k = firstLevel_;
    const int lw = (W + (1 << k) - 1) >> k, lh = (H + (1 << k) - 1) >> k;
    Bitmap level(lw, lh, tPixelFormat::pf24bit);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(lw) * 3, 0);
    auto* tiff = dynamic_cast<TiffChunks*>(chunks_.get());
    int rowsSummed = 0;
    // Chunks are read one chunk row at a time and released at the end of that row's pass, so this
    // loop holds at most one band.
    for (int cy = 0; cy < chunks_->chunkRows(); ++cy) {
        std::vector<std::shared_ptr<const Bitmap>> band;
        for (int cx = 0; cx < chunks_->chunkColumns(); ++cx)
            band.push_back(tiff ? tiff->ReadChunk(cx, cy) : chunks_->Chunk(cx, cy));
        const int bandTop = cy * chunks_->chunkHeight();
        for (int y = bandTop; y < std::min(H, bandTop + chunks_->chunkHeight()); ++y) {
            for (int cx = 0; cx < chunks_->chunkColumns(); ++cx) {
                const std::uint8_t* in = band[cx]->row(y - bandTop);
                const int x0 = cx * chunks_->chunkWidth();
                for (int x = 0; x < band[cx]->width(); ++x) {
                    // Each image column adds into level column x >> k: with k = 2, image columns 0
                    // to 3 add into level column 0.
                    std::uint32_t* s = sums.data() + 3 * ((x0 + x) >> k);
                    s[0] += in[3 * x];
                    s[1] += in[3 * x + 1];
                    s[2] += in[3 * x + 2];
                }
            }
            ++rowsSummed;
            // A level row is written after every 2^k image rows, or at the image's last row with
            // fewer rows; rowsSummed counts them.
            if ((y + 1) % (1 << k) == 0 || y == H - 1) {
                std::uint8_t* out = level.row(y >> k);
                for (int x = 0; x < lw; ++x) {
                    // The last level column may cover fewer image columns: W = 10 and k = 2 give
                    // min(10, 12) - 8 = 2.
                    const int columns = std::min(W, (x + 1) << k) - (x << k);
                    const std::uint32_t n = static_cast<std::uint32_t>(columns * rowsSummed);
                    for (int c = 0; c < 3; ++c)
                        out[3 * x + c] = static_cast<std::uint8_t>((sums[3 * x + c] + n / 2) / n);
                }
                std::fill(sums.begin(), sums.end(), 0);
                rowsSummed = 0;
            }
        }
    }
    levels_.push_back(std::move(level));
    // Keeps halving until both sides are at most 256.
    while (std::max(levels_.back().width(), levels_.back().height()) > kSmallestLevelSide)
        levels_.push_back(Halved(levels_.back()));
}

void GeoRasterSource::RenderRow(int level, double row, double u0, double step, int count, std::uint8_t* out) const
{
    // Row and columns come in full-image pixels; level 2 divides them by 4.
    const double scale = 1.0 / static_cast<double>(1 << level);
    const bool full = level == 0;
    const int W = full ? chunks_->width() : levels_[level - firstLevel_].width();
    const int H = full ? chunks_->height() : levels_[level - firstLevel_].height();
    const auto iy = static_cast<long>(std::floor(row * scale));
    // A row above or below the level fills the whole output with the outside colour.
    if (row < 0 || iy >= H) {
        FillBgrRow(out, count, kOutsideCoverageColour);
        return;
    }
    const double columnsPerWorld = std::abs(mapping_.columnPerU) * scale; // the image's columns for the whole world
    const std::uint8_t* levelRow = full ? nullptr : levels_[level - firstLevel_].row(static_cast<int>(iy));
    const int cy = full ? static_cast<int>(iy / chunks_->chunkHeight()) : 0;
    const int chunkRow = full ? static_cast<int>(iy - static_cast<long>(cy) * chunks_->chunkHeight()) : 0;
    int currentChunk = -1;
    std::shared_ptr<const Bitmap> chunk;
    const std::uint8_t* chunkPixels = nullptr;
    for (int i = 0; i < count; ++i, out += 3) {
        // A column just outside either edge moves by one world's width: -10 with 36000 columns per
        // world becomes 35990, which is inside only if the image is that wide.
        double column = mapping_.Column(u0 + i * step) * scale;
        // The image may lie across the ±180° meridian: try the world's neighbouring copies.
        if (column < 0)
            column += columnsPerWorld;
        else if (column >= W)
            column -= columnsPerWorld;
        // This test is also false for NaN, which then gets the outside colour.
        if (!(column >= 0 && column < W)) {
            out[0] = static_cast<std::uint8_t>(BlueOf(kOutsideCoverageColour));
            out[1] = static_cast<std::uint8_t>(GreenOf(kOutsideCoverageColour));
            out[2] = static_cast<std::uint8_t>(RedOf(kOutsideCoverageColour));
            continue;
        }
        const int ix = static_cast<int>(column);
        const std::uint8_t* p;
        if (full) {
            const int cx = ix / chunks_->chunkWidth();
            // A chunk is fetched only when the column enters another chunk; chunk keeps it alive
            // while chunkPixels points into it.
            if (cx != currentChunk) {
                chunk = chunks_->Chunk(cx, cy);
                chunkPixels = chunk->row(chunkRow);
                currentChunk = cx;
            }
            p = chunkPixels + 3 * (ix - cx * chunks_->chunkWidth());
        } else {
            p = levelRow + 3 * ix;
        }
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
    }
}

void GeoRasterSource::Render(const tRenderBlock& block, std::uint8_t* bgr, std::size_t stride) const
{
    // Image columns per view pixel decide the level: the coarsest whose pixels are no larger than
    // the view's (nearest sampling at up to two image pixels per view pixel on the image itself).
    const double columnsPerPixel = std::abs(mapping_.columnPerU) * block.unitsPerPixel;
    // At 5.3 columns per pixel, log2 is 2.4, so level 2 is used, whose pixels span 4 image
    // columns. Below 2 columns per pixel the full image is sampled.
    int level = columnsPerPixel >= 2 ? static_cast<int>(std::floor(std::log2(columnsPerPixel))) : 0;
    level = std::min(level, levelCount() - 1);
    // Levels between 1 and firstLevel_ - 1 are not stored, so those fall back to the full image.
    if (level > 0 && level < firstLevel_)
        level = 0;
    for (int y = 0; y < block.height; ++y) {
        std::uint8_t* out = bgr + stride * static_cast<std::size_t>(y);
        const double v = block.origin.v + y * block.unitsPerPixel;
        // Rows with v outside 0..1 are filled with the outside colour without reading the image.
        if (v < 0 || v > 1) {
            FillBgrRow(out, block.width, kOutsideCoverageColour);
            continue;
        }
        RenderRow(level, mapping_.Row(v), block.origin.u, block.unitsPerPixel, block.width, out);
    }
}

std::shared_ptr<const MapSource> OpenGeoRasterSource(const std::string& path)
{
    // Only a regular file is opened.
    if (!std::filesystem::is_regular_file(path))
        throw KorvathError("The_file %s does_not_exist", {path});
    std::optional<std::string> worldFile = FindWorldFile(path);
    // A TIFF prefers its GeoTIFF tags and falls back to a world file; other images need a world
    // file.
    if (IsTiffName(path)) {
        RegisterGeoTiffTags();
        auto chunks = std::make_unique<TiffChunks>(path);
        std::optional<tGeoreference> georeference = ReadGeoTiffGeoreference(chunks->handle(), path);
        if (!georeference && worldFile)
            georeference = ReadWorldFile(*worldFile, PrjTextBeside(path));
        if (!georeference)
            throw KorvathError("%s has_no_georeferencing (no_GeoTIFF_tags_and_no_world_file_beside_it)", {path});
        return std::make_shared<GeoRasterSource>(path, std::move(chunks), *georeference);
    }
    if (!worldFile)
        throw KorvathError("%s has_no_georeferencing (no_world_file_beside_it)", {path});
    const tGeoreference georeference = ReadWorldFile(*worldFile, PrjTextBeside(path));
    std::unique_ptr<Bitmap> image;
    LoadMapImage(path, image, false);
    if (!image || image->empty())
        throw KorvathError("%s is_no_image_file_the_program_reads", {path});
    // Converted to 24-bit because rendering and level building read 3 bytes per pixel.
    image->setPixelFormat(tPixelFormat::pf24bit);
    return std::make_shared<GeoRasterSource>(path, std::make_unique<BitmapChunks>(std::shared_ptr<const Bitmap>(std::move(image))),
                                             georeference);
}
