/*
 * Renders a view of the globe from a MapSource on worker threads, started by the constructor, into
 * one frame bitmap that callers read under the same mutex. Setters change shared state under
 * mutex_, bump settings_ when the frame must be redone and generation_ when renders in flight must
 * be dropped, then wake the workers. While the camera flies, one worker at a time draws coarse
 * previews; once it settles, the frame is shifted or re-previewed, then filled by 64-pixel blocks
 * from the centre outwards, each rendered with the mutex released. final_ marks pixels drawn at
 * full resolution; serial_ grows with each frame change.
 */
#include "earth/GlobeEngine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

// A preview samples every eighth pixel in each direction, and during a flight previews start at
// most every 30 ms.
constexpr int kBlockSize = 64;
constexpr int kPreviewStep = 8;
constexpr int kPreviewIntervalMs = 30;

// Exact comparisons: any change of centre or scale, however small, counts as another view.
bool SameView(const GlobeViewGeometry& a, const GlobeViewGeometry& b)
{
    return a.width() == b.width() && a.height() == b.height() && a.centre().u == b.centre().u &&
           a.centre().v == b.centre().v && a.unitsPerPixel() == b.unitsPerPixel();
}

} // namespace

void FillBgrRow(std::uint8_t* bgr, int count, Colour colour)
{
    const auto r = static_cast<std::uint8_t>(RedOf(colour));
    const auto g = static_cast<std::uint8_t>(GreenOf(colour));
    const auto b = static_cast<std::uint8_t>(BlueOf(colour));
    for (int i = 0; i < count; ++i, bgr += 3) {
        bgr[0] = b;
        bgr[1] = g;
        bgr[2] = r;
    }
}

std::int64_t GlobeEngine::SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

GlobeEngine::GlobeEngine(std::shared_ptr<const MapSource> source, const tCameraInfo& camera, int viewWidth, int viewHeight,
                         int workerCount, Clock clock)
    : clock_(std::move(clock)),
      source_(std::move(source)),
      flight_(camera),
      viewWidth_(std::max(1, viewWidth)),
      viewHeight_(std::max(1, viewHeight))
{
    // hardware_concurrency may report 0 when unknown; the clamp turns that into one worker and
    // caps the count at four.
    if (workerCount <= 0)
        workerCount = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    for (int i = 0; i < workerCount; ++i)
        workers_.emplace_back([this] { WorkerLoop(); });
}

GlobeEngine::~GlobeEngine()
{
    {
        // stopping_ is set under the mutex so a worker cannot check it and then begin waiting just
        // after the notify, which would leave join waiting forever.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

void GlobeEngine::SetSource(std::shared_ptr<const MapSource> source)
{
    {
        std::lock_guard lock(mutex_);
        source_ = std::move(source);
        // Bumped even when the same source is set again, so the frame is always redrawn.
        ++settings_;
        ++generation_;
    }
    wake_.notify_all();
}

std::shared_ptr<const MapSource> GlobeEngine::Source() const
{
    std::lock_guard lock(mutex_);
    return source_;
}

void GlobeEngine::SetViewSize(int width, int height)
{
    {
        std::lock_guard lock(mutex_);
        width = std::max(1, width);
        height = std::max(1, height);
        if (width == viewWidth_ && height == viewHeight_)
            return;
        viewWidth_ = width;
        viewHeight_ = height;
        ++settings_;
        ++generation_;
    }
    wake_.notify_all();
}

void GlobeEngine::SetTerrain(bool visible)
{
    {
        std::lock_guard lock(mutex_);
        if (terrain_ == visible)
            return;
        terrain_ = visible;
        ++settings_;
        ++generation_;
    }
    wake_.notify_all();
}

bool GlobeEngine::Terrain() const
{
    std::lock_guard lock(mutex_);
    return terrain_;
}

void GlobeEngine::FlyTo(const tCameraInfo& camera, double speed)
{
    {
        std::lock_guard lock(mutex_);
        flight_.FlyTo(camera, speed, clock_());
    }
    wake_.notify_all();
}

void GlobeEngine::JumpTo(const tCameraInfo& camera)
{
    {
        std::lock_guard lock(mutex_);
        flight_.JumpTo(camera);
    }
    wake_.notify_all();
}

tCameraInfo GlobeEngine::Camera() const
{
    std::lock_guard lock(mutex_);
    return flight_.CameraAt(clock_());
}

bool GlobeEngine::Flying() const
{
    std::lock_guard lock(mutex_);
    return flight_.FlyingAt(clock_());
}

GlobeViewGeometry GlobeEngine::Geometry() const
{
    std::lock_guard lock(mutex_);
    return GeometryLocked(clock_());
}

GlobeViewGeometry GlobeEngine::GeometryLocked(std::int64_t nowMs) const
{
    const tCameraInfo c = flight_.CameraAt(nowMs);
    return GlobeViewGeometry(c.focusPointLatitude, c.focusPointLongitude, c.range, viewWidth_, viewHeight_);
}

int GlobeEngine::StreamingPercent() const
{
    std::lock_guard lock(mutex_);
    const std::int64_t now = clock_();
    // Zero while flying or while the frame does not yet show this view and these settings;
    // otherwise the share of final pixels, e.g. 5,000 of 20,000 gives 25, and 100 only when all
    // are final.
    if (flight_.FlyingAt(now) || !frameValid_ || frameSettings_ != settings_ || !SameView(GeometryLocked(now), frameView_))
        return 0;
    const std::size_t total = final_.size();
    if (finalCount_ >= total)
        return 100;
    return static_cast<int>(std::min<std::size_t>(99, finalCount_ * 100 / total));
}

std::uint64_t GlobeEngine::FrameSerial() const
{
    std::lock_guard lock(mutex_);
    return serial_;
}

void GlobeEngine::ReadFrame(const std::function<void(const Bitmap& frame)>& use) const
{
    // The callback runs with the mutex held, so it must not call back into the engine; std::mutex
    // is not recursive.
    std::lock_guard lock(mutex_);
    use(frame_);
}

void GlobeEngine::WorkerLoop()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const std::int64_t now = clock_();
        if (flight_.FlyingAt(now)) {
            // previewBusy_ lets only one worker draw previews; the others poll every 5 ms so the
            // flight's progress is noticed without a notify.
            if (!previewBusy_ && now >= nextPreviewMs_) {
                previewBusy_ = true;
                nextPreviewMs_ = now + kPreviewIntervalMs;
                RenderPreview(lock, GeometryLocked(now));
                previewBusy_ = false;
            } else {
                wake_.wait_for(lock, std::chrono::milliseconds(5));
            }
            continue;
        }
        const GlobeViewGeometry view = GeometryLocked(now);
        // A preview leaves frameValid_ false, so the first pass after a flight always resets the
        // frame.
        if (!frameValid_ || frameSettings_ != settings_ || !SameView(view, frameView_)) {
            // Another worker is resetting the frame; checking again after 2 ms keeps two resets
            // from racing.
            if (previewBusy_) {
                wake_.wait_for(lock, std::chrono::milliseconds(2));
                continue;
            }
            previewBusy_ = true;
            ResetFrame(lock, view);
            previewBusy_ = false;
            wake_.notify_all();
            continue;
        }
        if (nextBlock_ < queue_.size()) {
            // Generation, source and request are taken under the mutex, the pixels rendered
            // without it, and the block is committed only if no reset, shift or setting change
            // bumped generation_ meanwhile, since its position refers to the frame as it was.
            const Block block = queue_[nextBlock_++];
            const std::uint64_t generation = generation_;
            const std::shared_ptr<const MapSource> source = source_;
            const tRenderBlock request{view.PixelToMercator(block.x + 0.5, block.y + 0.5), view.unitsPerPixel(),
                                       block.width, block.height, terrain_};
            lock.unlock();
            Bitmap pixels(block.width, block.height, tPixelFormat::pf24bit);
            if (source)
                source->Render(request, pixels.bits(), pixels.stride());
            else
                for (int y = 0; y < block.height; ++y)
                    FillBgrRow(pixels.row(y), block.width, kOutsideCoverageColour);
            lock.lock();
            if (generation == generation_)
                CommitBlock(block, pixels);
            continue;
        }
        wake_.wait(lock);
    }
}

void GlobeEngine::ResetFrame(std::unique_lock<std::mutex>& lock, const GlobeViewGeometry& view)
{
    // When only the centre moved, and by whole pixels within 1e-3, the kept pixels are shifted
    // instead of redrawn: a move of 2.0004 pixels becomes a shift of 2.
    if (frameValid_ && frameSettings_ == settings_ && frameView_.width() == view.width() &&
        frameView_.height() == view.height() && frameView_.unitsPerPixel() == view.unitsPerPixel()) {
        const double dx = (view.centre().u - frameView_.centre().u) / view.unitsPerPixel();
        const double dy = (view.centre().v - frameView_.centre().v) / view.unitsPerPixel();
        const double rx = std::round(dx), ry = std::round(dy);
        if (std::abs(dx - rx) < 1e-3 && std::abs(dy - ry) < 1e-3 && ShiftFrame(static_cast<int>(rx), static_cast<int>(ry))) {
            frameView_ = view;
            // Blocks in flight were placed in the unshifted frame, so they must be dropped.
            ++generation_;
            ++serial_;
            ScheduleBlocks();
            return;
        }
    }
    // frameValid_ becomes true only if nothing changed while the preview was drawn; otherwise the
    // next pass tries again.
    frameValid_ = RenderPreview(lock, view);
    if (frameValid_)
        ScheduleBlocks();
}

bool GlobeEngine::RenderPreview(std::unique_lock<std::mutex>& lock, const GlobeViewGeometry& view)
{
    // Taking a new generation makes any block still rendering be discarded when it returns.
    const std::uint64_t generation = ++generation_;
    const std::uint64_t settings = settings_;
    const std::shared_ptr<const MapSource> source = source_;
    const int width = view.width(), height = view.height();
    // One sample per 8 by 8 cell, taken at the cell's centre; a 100-pixel-wide view gives 13
    // columns, the last covering only 4 pixels.
    const int smallWidth = (width + kPreviewStep - 1) / kPreviewStep;
    const int smallHeight = (height + kPreviewStep - 1) / kPreviewStep;
    const tRenderBlock request{view.PixelToMercator(kPreviewStep * 0.5, kPreviewStep * 0.5),
                               view.unitsPerPixel() * kPreviewStep, smallWidth, smallHeight, terrain_};
    lock.unlock();
    Bitmap small(smallWidth, smallHeight, tPixelFormat::pf24bit);
    if (source)
        source->Render(request, small.bits(), small.stride());
    else
        for (int y = 0; y < smallHeight; ++y)
            FillBgrRow(small.row(y), smallWidth, kOutsideCoverageColour);
    lock.lock();
    if (generation != generation_ || settings != settings_)
        return false;
    if (frame_.width() != width || frame_.height() != height)
        frame_ = Bitmap(width, height, tPixelFormat::pf24bit);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = small.row(y / kPreviewStep);
        std::uint8_t* to = frame_.row(y);
        for (int x = 0; x < width; ++x)
            std::memcpy(to + 3 * x, from + 3 * (x / kPreviewStep), 3);
    }
    final_.assign(static_cast<std::size_t>(width) * height, 0);
    finalCount_ = 0;
    frameView_ = view;
    frameSettings_ = settings;
    // ResetFrame sets it from the return value; previews drawn in flight leave it false.
    frameValid_ = false;
    ++serial_;
    return true;
}

bool GlobeEngine::ShiftFrame(int dx, int dy)
{
    const int width = frame_.width(), height = frame_.height();
    // A shift as wide or tall as the frame keeps no pixel, so the caller draws a preview instead.
    if (std::abs(dx) >= width || std::abs(dy) >= height)
        return false;
    // New pixel (x, y) is old pixel (x + dx, y + dy).
    std::vector<std::uint8_t> oldFinal(final_);
    const Bitmap old(frame_);
    // With dx 10 and width 100, columns 0 to 89 take old columns 10 to 99, while columns 90 to 99
    // keep stale bytes but are marked not final, so blocks redraw them.
    const int x0 = std::max(0, -dx), x1 = std::min(width, width - dx);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* finalRow = final_.data() + static_cast<std::size_t>(y) * width;
        const int sy = y + dy;
        // Rows moved in from outside are only marked not final; blocks redraw their pixels.
        if (sy < 0 || sy >= height) {
            std::memset(finalRow, 0, width);
            continue;
        }
        std::memset(finalRow, 0, width);
        std::memcpy(frame_.row(y) + 3 * x0, old.row(sy) + 3 * (x0 + dx), 3 * static_cast<std::size_t>(x1 - x0));
        std::memcpy(finalRow + x0, oldFinal.data() + static_cast<std::size_t>(sy) * width + x0 + dx, x1 - x0);
    }
    // Recounted because pixels shifted out of the frame took their final marks with them.
    finalCount_ = static_cast<std::size_t>(std::count(final_.begin(), final_.end(), std::uint8_t{1}));
    return true;
}

void GlobeEngine::ScheduleBlocks()
{
    const int width = frameView_.width(), height = frameView_.height();
    queue_.clear();
    nextBlock_ = 0;
    // Edge blocks are clipped: a 100-pixel-wide frame gets blocks at x 0 (64 wide) and x 64 (36
    // wide); blocks whose every pixel is already final are skipped.
    for (int y = 0; y < height; y += kBlockSize) {
        for (int x = 0; x < width; x += kBlockSize) {
            const Block block{x, y, std::min(kBlockSize, width - x), std::min(kBlockSize, height - y)};
            bool complete = true;
            for (int row = y; row < y + block.height && complete; ++row) {
                const std::uint8_t* f = final_.data() + static_cast<std::size_t>(row) * width + x;
                complete = std::all_of(f, f + block.width, [](std::uint8_t v) { return v != 0; });
            }
            if (!complete)
                queue_.push_back(block);
        }
    }
    // From the centre outwards, as imagery streams in.
    const auto distance = [&](const Block& b) {
        const double cx = b.x + b.width * 0.5 - width * 0.5, cy = b.y + b.height * 0.5 - height * 0.5;
        return cx * cx + cy * cy;
    };
    std::stable_sort(queue_.begin(), queue_.end(), [&](const Block& a, const Block& b) { return distance(a) < distance(b); });
}

void GlobeEngine::CommitBlock(const Block& block, const Bitmap& pixels)
{
    const int width = frameView_.width();
    for (int y = 0; y < block.height; ++y) {
        std::memcpy(frame_.row(block.y + y) + 3 * block.x, pixels.row(y), 3 * static_cast<std::size_t>(block.width));
        std::uint8_t* f = final_.data() + static_cast<std::size_t>(block.y + y) * width + block.x;
        // Only pixels not yet final are counted, so a block committed over final pixels adds
        // nothing.
        finalCount_ += static_cast<std::size_t>(std::count(f, f + block.width, std::uint8_t{0}));
        std::memset(f, 1, block.width);
    }
    ++serial_;
}
