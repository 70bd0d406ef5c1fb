#pragma once
// The stand-in globe's engine: the camera and its flight, the view, and the rendering of the view
// from a map source on worker threads. Nothing here waits for the caller: a flight advances with the
// clock and the view streams in block by block on the workers, so a caller that blocks (without
// processing any events) still finds the camera flown and the view streamed when it looks again.
//
// The frame shows the view of the camera as it is: while the camera flies, coarse frames (one sample
// per 8 x 8 pixels) follow it; once it rests, blocks of 64 x 64 pixels are rendered from the view's
// centre outwards. A pixel is final when it was rendered at full resolution for the view as it is;
// a pan by whole pixels keeps the final pixels (shifted) and renders only what came into view.

#include "earth/GlobeFlight.h"
#include "earth/GlobeViewGeometry.h"
#include "earth/MapSource.h"
#include "imaging/Bitmap.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class GlobeEngine {
public:
    // Milliseconds of a steady clock.
    using Clock = std::function<std::int64_t()>;
    static std::int64_t SteadyMilliseconds();

    // workerCount 0: one per processor, at most 4.
    GlobeEngine(std::shared_ptr<const MapSource> source, const tCameraInfo& camera, int viewWidth, int viewHeight,
                int workerCount = 0, Clock clock = SteadyMilliseconds);
    ~GlobeEngine();
    GlobeEngine(const GlobeEngine&) = delete;
    GlobeEngine& operator=(const GlobeEngine&) = delete;

    void SetSource(std::shared_ptr<const MapSource> source);
    std::shared_ptr<const MapSource> Source() const;
    void SetViewSize(int width, int height);
    void SetTerrain(bool visible);
    bool Terrain() const;

    void FlyTo(const tCameraInfo& camera, double speed);
    void JumpTo(const tCameraInfo& camera);
    tCameraInfo Camera() const;
    bool Flying() const;
    // The view of the camera as it is now.
    GlobeViewGeometry Geometry() const;
    int StreamingPercent() const;

    // Changes whenever the frame's pixels change.
    std::uint64_t FrameSerial() const;
    // Calls `use` with the frame (24 bit, the view's size) while no worker changes it. Keep it short.
    void ReadFrame(const std::function<void(const Bitmap& frame)>& use) const;

private:
    struct Block {
        int x, y, width, height;
    };
    void WorkerLoop();
    GlobeViewGeometry GeometryLocked(std::int64_t nowMs) const;
    // Brings the frame to `view`: keeps final pixels across a pan by whole pixels, otherwise paints a
    // coarse frame first. Called with the lock held; unlocks while it renders.
    void ResetFrame(std::unique_lock<std::mutex>& lock, const GlobeViewGeometry& view);
    bool RenderPreview(std::unique_lock<std::mutex>& lock, const GlobeViewGeometry& view);
    void ScheduleBlocks();
    void CommitBlock(const Block& block, const Bitmap& pixels);
    bool ShiftFrame(int dx, int dy);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Clock clock_;
    std::shared_ptr<const MapSource> source_;
    GlobeFlight flight_;
    int viewWidth_, viewHeight_;
    bool terrain_ = true;
    bool stopping_ = false;
    std::uint64_t settings_ = 1; // counts changes of source, size and terrain

    // The frame and what it shows.
    Bitmap frame_;
    std::vector<std::uint8_t> final_; // one per pixel: rendered at full resolution for frameView_
    std::size_t finalCount_ = 0;
    GlobeViewGeometry frameView_;
    std::uint64_t frameSettings_ = 0;
    bool frameValid_ = false;
    std::uint64_t generation_ = 0;
    std::uint64_t serial_ = 0;
    std::vector<Block> queue_;
    std::size_t nextBlock_ = 0;
    bool previewBusy_ = false;
    std::int64_t nextPreviewMs_ = 0;

    std::vector<std::thread> workers_;
};
