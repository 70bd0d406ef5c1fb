// The stand-in globe: how long a 1024 x 1024 view takes to stream completely from the built-in world
// map (at 10, 200 and 5000 km eye altitude) and from a large GeoTIFF (20000 x 15000, generated once
// into a work folder: the first open, then views fitted, at the image's own resolution, panned and
// zoomed); and how long the embedded view's GrabView takes for a 1024 x 768 view (offscreen Qt).
// Prints figures; asserts nothing. Arguments: [WORK_FOLDER] (default /tmp/korvath-globe-bench).

#include "earth/GeoRasterSource.h"
#include "earth/GeoTiffTags.h"
#include "earth/GlobeEngine.h"
#include "earth/MapSources.h"
#include "earth/ProceduralSource.h"
#include "earth/forms/StandInGlobe.h"
#include "earth/forms/TGEPanel.h"
#include "earth/forms/TfGlobe.h"
#include "imaging/Bitmap.h"

#include <QApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

tCameraInfo At(double latitude, double longitude, double range)
{
    tCameraInfo c;
    c.focusPointLatitude = latitude;
    c.focusPointLongitude = longitude;
    c.range = range;
    return c;
}

// CPU time of the whole process (every thread), ms: with other jobs on the machine the wall time
// says little; the CPU time divided by the processors is what an idle machine takes.
double CpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Jumps the camera there and waits (polling each millisecond) until every pixel is final.
double StreamMs(GlobeEngine& engine, const tCameraInfo& camera)
{
    const auto start = Clock::now();
    engine.JumpTo(camera);
    while (engine.StreamingPercent() < 100)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return MsSince(start);
}

// The big image: Web Mercator metres, 30 m a pixel, from 5° E 52° N; map-like rows.
constexpr int kBigWidth = 20000, kBigHeight = 15000;
constexpr double kBigPixel = 30, kBigWest = 556597.45, kBigNorth = 6800125.45;

void WriteBigGeoTiff(const std::string& path)
{
    tGeoreference g;
    g.coordinates = tGeoCoordinates::WebMercator;
    g.originX = kBigWest;
    g.originY = kBigNorth;
    g.pixelWidth = g.pixelHeight = kBigPixel;
    WriteGeoTiff(path, kBigWidth, kBigHeight, g, [](int y, std::uint8_t* bgr) {
        for (int x = 0; x < kBigWidth; ++x, bgr += 3) {
            const bool land = ((x / 97) ^ (y / 83)) % 3 != 0;
            const bool line = x % 256 == 0 || y % 256 == 0 || (x + 2 * y) % 701 < 3;
            bgr[0] = static_cast<std::uint8_t>(line ? 40 : land ? 160 : 230);
            bgr[1] = static_cast<std::uint8_t>(line ? 60 : land ? 210 - y % 30 : 190);
            bgr[2] = static_cast<std::uint8_t>(line ? 120 : land ? 200 + x % 40 : 150);
        }
    });
}

void ProceduralFigures()
{
    GlobeEngine engine(std::make_shared<ProceduralSource>(), At(0, 0, 1e7), 1024, 1024);
    StreamMs(engine, At(0, 0, 1e7));
    std::printf("Built-in world map, 1024 x 1024 view, streamed completely (goal < 1000 ms):\n");
    for (const auto& [range, name] : {std::pair{10'000.0, "10 km"}, {200'000.0, "200 km"}, {5'000'000.0, "5000 km"}}) {
        double best = 1e9, sum = 0;
        const int runs = 3;
        const double cpu = CpuMs();
        for (int i = 0; i < runs; ++i) {
            const double ms = StreamMs(engine, At(42.0 + i * 0.37, 28.0 + i * 0.61, range));
            best = std::min(best, ms);
            sum += ms;
        }
        std::printf("  eye altitude %-8s %7.0f ms mean, %7.0f ms best of %d places; %7.0f ms CPU each\n", name, sum / runs, best,
                    runs, (CpuMs() - cpu) / runs);
    }
}

void GeoTiffFigures(const std::filesystem::path& folder)
{
    const std::string path = (folder / "big.tif").string();
    if (!std::filesystem::exists(path)) {
        const auto start = Clock::now();
        WriteBigGeoTiff(path);
        std::printf("Generated %s (%d x %d, 24 bit, strips of 16 rows): %.1f s\n", path.c_str(), kBigWidth, kBigHeight, MsSince(start) / 1000);
    }
    auto start = Clock::now();
    std::shared_ptr<const MapSource> source = OpenMapSource(tGlobeSourceKind::GeoImage, path);
    std::printf("GeoTIFF %d x %d, first open (reads the file once, makes the reduced levels): %.0f ms\n", kBigWidth, kBigHeight,
                MsSince(start));
    const double centreU = (kBigWest + kBigWidth * kBigPixel / 2) / kMercatorWorldMetres + 0.5;
    const double centreV = 0.5 - (kBigNorth - kBigHeight * kBigPixel / 2) / kMercatorWorldMetres;
    const double latitude = MercatorVToLatitude(centreV), longitude = MercatorUToLongitude(centreU);
    // The range at which one view pixel is one image pixel in a 1024-pixel-high view.
    const double ownResolution = kBigPixel * 1024 / kMercatorHeightPerRange;
    GlobeEngine engine(source, At(0, 0, 1e7), 1024, 1024);
    std::printf("GeoTIFF, 1024 x 1024 view, streamed completely after the first open (goal < 1000 ms):\n");
    const struct {
        const char* name;
        tCameraInfo camera;
    } views[] = {
        {"whole image in view", At(latitude, longitude, ownResolution * 16)},
        {"image pixels 1:1, centre", At(latitude, longitude, ownResolution)},
        {"1:1, another place", At(latitude + 0.4, longitude - 0.9, ownResolution)},
        {"1:1, panned 300 px", At(latitude + 0.4, longitude - 0.9 + 300 * kBigPixel * 360 / kMercatorWorldMetres, ownResolution)},
        {"1:2 (two image px a view px)", At(latitude - 0.5, longitude + 0.7, ownResolution * 2)},
        {"1:4", At(latitude - 0.2, longitude - 0.3, ownResolution * 4)},
    };
    for (const auto& view : views)
        std::printf("  %-30s %7.0f ms\n", view.name, StreamMs(engine, view.camera));
}

void GrabFigures(int argc, char** argv, const std::filesystem::path& folder)
{
    QApplication app(argc, argv);
    QWidget host;
    auto* panel = new TGEPanel(std::make_shared<StandInGlobeConnector>((folder / "korvath.ini").string()), &host);
    panel->resize(1024, 768);
    host.resize(1024, 768);
    host.show();
    panel->StartLink();
    const auto start = Clock::now();
    while (!panel->ready() && !panel->failed() && MsSince(start) < 20000) {
        app.processEvents();
        QThread::msleep(5);
    }
    if (!panel->ready()) {
        std::printf("GrabView: the panel did not link\n");
        return;
    }
    while (panel->ApplicationInterface()->StreamingProgressPercentage() < 100)
        QThread::msleep(5);
    std::printf("GrabView of a 1024 x 768 view (goal < 20 ms):\n");
    for (tPixelFormat format : {tPixelFormat::pf24bit, tPixelFormat::pf16bit, tPixelFormat::pf8bit}) {
        Bitmap bitmap(1024, 768, format);
        const int runs = 20;
        double best = 1e9, sum = 0;
        for (int i = 0; i < runs; ++i) {
            const auto t = Clock::now();
            panel->GrabView(bitmap);
            const double ms = MsSince(t);
            best = std::min(best, ms);
            sum += ms;
        }
        std::printf("  into a %2d-bit bitmap %7.2f ms mean, %7.2f ms best\n", BytesPerPixel(format) * 8, sum / runs, best);
    }
    delete panel;
    delete GlobeWindow();
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder = argc > 1 ? argv[1] : "/tmp/korvath-globe-bench";
    std::filesystem::create_directories(folder);
    std::printf("%u processors\n", std::thread::hardware_concurrency());
    ProceduralFigures();
    GeoTiffFigures(folder);
    GrabFigures(argc, argv, folder);
}
