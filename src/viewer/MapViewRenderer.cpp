/*
 * Renders a map view into a frame of view pixels by one of three paths chosen on each call: the
 * zoom cache below the cache magnification limit, area averaging from a pyramid level when
 * smoothing a reduction, and nearest sampling otherwise. The renderer owns the prepared levels,
 * the pyramid and the zoom cache; the pyramid reads prepared tiles and the cache is built over the
 * pyramid, so SetImage resets all three together.
 */
#include "viewer/MapViewRenderer.h"

#include "platform/AvailableMemory.h"

#include <algorithm>
#include <cmath>

namespace {

// Reduced levels come to a third of the image's pixels: the budget keeps them for maps of a few
// hundred megapixels, and away from a machine's last free memory.
std::size_t DefaultPreparedBudget()
{
    // The cap is 512 MiB or a quarter of free memory, whichever is less; when AvailableMemoryBytes
    // reports 0 the full cap is used.
    const std::size_t most = std::size_t{512} << 20;
    const std::uint64_t available = AvailableMemoryBytes();
    return available > 0 ? static_cast<std::size_t>(std::min<std::uint64_t>(most, available / 4)) : most;
}

constexpr int kTileSize = 256;

} // namespace

// cache_ is constructed from pyramid_, which is declared before it and so is built first;
// UsePrepared links the pyramid to prepared_ once both exist.
MapViewRenderer::MapViewRenderer() : prepared_(kTileSize), preparedBudget_(DefaultPreparedBudget()), cache_(pyramid_)
{
    pyramid_.UsePrepared(&prepared_);
}

// The cache's tile size is kept at least 1, so a tileSize of 2 gives cache tiles of 1 rather than
// 0.
MapViewRenderer::MapViewRenderer(int tileSize, std::size_t pyramidBudget, std::size_t cacheBudget,
                                 std::size_t preparedBudget)
    : prepared_(tileSize), preparedBudget_(preparedBudget), pyramid_(tileSize, pyramidBudget),
      cache_(pyramid_, std::max(1, tileSize / 4), cacheBudget)
{
    pyramid_.UsePrepared(&prepared_);
}

void MapViewRenderer::SetImage(const Bitmap* image)
{
    // An empty bitmap is treated like nullptr, so Render only has to test image_.
    image_ = image && !image->empty() ? image : nullptr;
    // Start stops any earlier worker first; with a budget of 0 it then starts nothing.
    prepared_.Start(preparedBudget_ > 0 ? image_ : nullptr, preparedBudget_);
    pyramid_.SetImage(image_);
    cache_.Invalidate();
    // 0 tells callers that no cached magnification matches any more.
    cacheMagnification_ = 0;
}

void MapViewRenderer::Render(const tMapView& view, bool antiAlias, double cacheMagLimit, Colour background,
                             tViewFrame& frame)
{
    frame.width = std::max(view.viewWidth, 0);
    frame.height = std::max(view.viewHeight, 0);
    // The frame is filled with the background even without an image; negative view sizes become 0
    // and leave an empty frame.
    frame.pixels.assign(static_cast<std::size_t>(frame.width) * frame.height, ViewPixelOf(background));
    if (!image_ || frame.pixels.empty())
        return;
    const double m = view.magnification;
    const tPixelTarget target{frame.pixels.data(), frame.width, frame.width, frame.height};

    if (m < cacheMagLimit) {
        // At least 1 pixel: a 1000-pixel-wide image at m 0.0004 gives 0.4, which rounds to 0 and
        // is kept at 1.
        const int width = static_cast<int>(std::max(1LL, RoundHalfEven(image_->width() * m)));
        const int height = static_cast<int>(std::max(1LL, RoundHalfEven(image_->height() * m)));
        // The cache works in scaled pixels, so the image offsets are multiplied by m: offset 300
        // at m 0.25 becomes 75.
        cache_.Draw(width, height, antiAlias, static_cast<int>(RoundHalfEven(m * view.offsetX)),
                    static_cast<int>(RoundHalfEven(m * view.offsetY)), target);
        cacheMagnification_ = m;
        cacheAntiAlias_ = antiAlias;
    } else if (antiAlias && m < 1) {
        DrawAveraged(view, frame);
    } else {
        NearestSample(*image_, {static_cast<double>(view.offsetX), 1 / m}, {static_cast<double>(view.offsetY), 1 / m},
                      target);
    }
    pyramid_.Trim();
    cache_.Trim();
}

// The visible rectangle averaged onto the frame, from the pyramid level that leaves between one and
// two level pixels per view pixel, a band of rows at a time so the temporary block stays small.
void MapViewRenderer::DrawAveraged(const tMapView& view, tViewFrame& frame)
{
    const double m = view.magnification;
    int level = 0;
    // Example m 0.3: level 1 since 0.6 ≤ 1, then 1.2 > 1 stops; scale 2, step 1/0.6 ≈ 1.67 level
    // pixels per view pixel.
    while (level < 30 && std::ldexp(m, level + 1) <= 1)
        ++level;
    const double scale = std::ldexp(1.0, level); // image pixels per level pixel
    const double step = 1 / (m * scale);
    const tAxisMap across{view.offsetX / scale, step};
    const int levelWidth = pyramid_.LevelWidth(level), levelHeight = pyramid_.LevelHeight(level);
    const int left = std::max(0, static_cast<int>(std::floor(across.origin)));
    // Columns are clamped to the level once for all bands; a view wholly beside the image keeps
    // just the background.
    const int right = std::min(levelWidth, static_cast<int>(std::ceil(across.origin + frame.width * step)));
    if (left >= right)
        return;

    constexpr int kBandRows = 64;
    std::vector<tViewPixel> block;
    for (int j0 = 0; j0 < frame.height; j0 += kBandRows) {
        const int rows = std::min(kBandRows, frame.height - j0);
        // Each band starts j0 × step level rows below the view's top, so consecutive bands meet
        // without a gap.
        const tAxisMap down{view.offsetY / scale + j0 * step, step};
        const int top = std::max(0, static_cast<int>(std::floor(down.origin)));
        const int bottom = std::min(levelHeight, static_cast<int>(std::ceil(down.origin + rows * step)));
        if (top >= bottom)
            continue;
        const tRect source{left, top, right, bottom};
        // block is reused across bands, so its storage is kept from one band to the next.
        block.resize(static_cast<std::size_t>(source.width()) * source.height());
        pyramid_.Extract(level, source, block.data(), source.width());
        // The source keeps its level position (left, top) so AreaAverage can place view pixels in
        // it; the target begins at row j0 of the frame.
        AreaAverage({block.data(), source.width(), left, top, source.width(), source.height()}, across, down,
                    {frame.pixels.data() + static_cast<std::size_t>(j0) * frame.width, frame.width, frame.width, rows});
    }
}
