#include "earth/GlobeEngine.h"

#include "earth/ProceduralSource.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

namespace {

tCameraInfo At(double latitude, double longitude, double range)
{
    tCameraInfo c;
    c.focusPointLatitude = latitude;
    c.focusPointLongitude = longitude;
    c.range = range;
    return c;
}

// Blocks without processing anything, as a caller that sleeps between polls does, until the view
// has streamed or a long time has passed.
bool WaitBlockingForStream(const GlobeEngine& engine, int limitMs = 20000)
{
    const auto start = std::chrono::steady_clock::now();
    while (engine.StreamingPercent() < 100) {
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limitMs))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

Bitmap RenderWhole(const MapSource& source, const GlobeViewGeometry& view)
{
    Bitmap whole(view.width(), view.height(), tPixelFormat::pf24bit);
    source.Render({view.PixelToMercator(0.5, 0.5), view.unitsPerPixel(), view.width(), view.height(), true}, whole.bits(),
                  whole.stride());
    return whole;
}

bool SamePixels(const Bitmap& a, const Bitmap& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.row(y), b.row(y), 3 * static_cast<std::size_t>(a.width())) != 0)
            return false;
    return true;
}

// Counts the pixels it is asked for; paints a pattern of the Mercator position.
class CountingSource final : public MapSource {
public:
    void Render(const tRenderBlock& block, std::uint8_t* bgr, std::size_t stride) const override
    {
        rendered += static_cast<long>(block.width) * block.height;
        for (int y = 0; y < block.height; ++y)
            for (int x = 0; x < block.width; ++x) {
                const double u = block.origin.u + x * block.unitsPerPixel;
                std::uint8_t* p = bgr + stride * y + 3 * x;
                p[0] = p[1] = p[2] = static_cast<std::uint8_t>(static_cast<long>(u * 1e6) & 0xFF);
            }
    }
    std::string Description() const override { return "counting"; }
    mutable std::atomic<long> rendered{0};
};

} // namespace

// The camera flies and the view streams on the engine's own threads while the caller blocks; the
// streamed frame is exactly the source's picture of the view, whichever blocks it came in.
TEST(GlobeEngine, FliesAndStreamsWhileTheCallerBlocks)
{
    auto source = std::make_shared<ProceduralSource>();
    GlobeEngine engine(source, At(0, 0, 10'000'000), 200, 150, 2);
    ASSERT_TRUE(WaitBlockingForStream(engine));

    const tCameraInfo target = At(47.3, 8.5, 40'000);
    engine.FlyTo(target, 1.0);
    EXPECT_EQ(engine.StreamingPercent(), 0); // not final while flying
    EXPECT_TRUE(engine.Flying());
    ASSERT_TRUE(WaitBlockingForStream(engine));

    const tCameraInfo reached = engine.Camera();
    EXPECT_DOUBLE_EQ(reached.focusPointLatitude, target.focusPointLatitude);
    EXPECT_DOUBLE_EQ(reached.range, target.range);
    Bitmap frame;
    engine.ReadFrame([&](const Bitmap& f) { frame = f; });
    EXPECT_TRUE(SamePixels(frame, RenderWhole(*source, engine.Geometry())));
}

// A pan by whole pixels keeps what was final and renders only what came into view.
TEST(GlobeEngine, PanRendersOnlyWhatCameIntoView)
{
    auto source = std::make_shared<CountingSource>();
    GlobeEngine engine(source, At(10, 10, 100'000), 256, 256, 2);
    ASSERT_TRUE(WaitBlockingForStream(engine));

    const GlobeViewGeometry view = engine.Geometry();
    const tPointOnTerrain moved = view.ScreenToTerrain(view.PixelToScreenX(128 + 20), view.PixelToScreenY(128));
    source->rendered = 0;
    engine.JumpTo(At(moved.latitude, moved.longitude, 100'000));
    ASSERT_TRUE(WaitBlockingForStream(engine));
    EXPECT_LE(source->rendered.load(), 256 * 64 + 32 * 32 * 4) << "more than the blocks along the new edge";
    EXPECT_GT(source->rendered.load(), 0);

    Bitmap frame;
    engine.ReadFrame([&](const Bitmap& f) { frame = f; });
    EXPECT_TRUE(SamePixels(frame, RenderWhole(*source, engine.Geometry())));
}

TEST(GlobeEngine, NewSourceOrSizeStreamsAgain)
{
    GlobeEngine engine(std::make_shared<CountingSource>(), At(0, 0, 1'000'000), 64, 64, 1);
    ASSERT_TRUE(WaitBlockingForStream(engine));
    engine.SetViewSize(100, 80);
    ASSERT_TRUE(WaitBlockingForStream(engine));
    engine.ReadFrame([](const Bitmap& f) {
        EXPECT_EQ(f.width(), 100);
        EXPECT_EQ(f.height(), 80);
    });
    auto procedural = std::make_shared<ProceduralSource>();
    engine.SetSource(procedural);
    ASSERT_TRUE(WaitBlockingForStream(engine));
    Bitmap frame;
    engine.ReadFrame([&](const Bitmap& f) { frame = f; });
    EXPECT_TRUE(SamePixels(frame, RenderWhole(*procedural, engine.Geometry())));
}
