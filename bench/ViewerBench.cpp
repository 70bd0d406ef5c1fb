// The map view with a 20000 x 15000 24-bit map (900 MB), on Qt's offscreen platform: handing the map
// over, the first paint at the fitted magnification, jumps and drags there, then zoom steps (the
// viewer's "&Plus", a factor of 2^(1/4)) up to 1000 % with a drag at each, and back down; each
// repaint is timed as one synchronous repaint. Prints figures; asserts nothing.
// Arguments: [width height] of the map.

#include "viewer/forms/TGeoMap.h"
#include "viewer/ViewGeometry.h"

#include "MapLikeImage.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double TimedRepaint(TGeoMap& map)
{
    const auto start = Clock::now();
    map.repaint();
    return MsSince(start);
}

// The map viewer's zoom: keep the image pixel at the centre of the view.
void ZoomTo(TGeoMap& map, double z)
{
    const double m = map.Magnification();
    const int cx = static_cast<int>(RoundHalfEven(map.width() / m / 2)) + map.OffsetX();
    const int cy = static_cast<int>(RoundHalfEven(map.height() / m / 2)) + map.OffsetY();
    map.SetUpdateLock(true);
    map.SetMagnification(z);
    map.CenterOn(cx, cy);
    map.SetUpdateLock(false);
}

struct Figures {
    std::vector<double> ms;
    void Add(double v) { ms.push_back(v); }
    double Mean() const
    {
        double sum = 0;
        for (double v : ms)
            sum += v;
        return ms.empty() ? 0 : sum / ms.size();
    }
    double Max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

void Run(int mapWidth, int mapHeight, int viewWidth, int viewHeight, const Bitmap& picture)
{
    std::printf("\nview %d x %d\n", viewWidth, viewHeight);
    TGeoMap map;
    map.resize(viewWidth, viewHeight);
    map.show();
    QApplication::processEvents();

    const auto start = Clock::now();
    map.SetMapImage(picture); // the control keeps its own copy
    const double copyMs = MsSince(start);
    const double fit = std::min(static_cast<double>(viewWidth) / mapWidth, static_cast<double>(viewHeight) / mapHeight);
    ZoomTo(map, fit);
    const double firstPaint = TimedRepaint(map);
    std::printf("  SetMapImage (copy)        %8.1f ms\n", copyMs);
    std::printf("  first paint at %5.1f %%    %8.1f ms\n", map.Magnification() * 100, firstPaint);
    // The reduced levels are prepared in the background after the map is handed over; what follows
    // measures the view once they are ready.
    while (!map.ReducedLevelsReady())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::printf("  reduced levels ready      %8.1f ms after SetMapImage\n", MsSince(start));

    Figures zoomIn, zoomOut, drags;
    // A quick drag: 40 control pixels right and 20 down per repaint, eight repaints, then back.
    auto dragAround = [&](Figures& all) {
        Figures here;
        for (int i = 0; i < 16; ++i) {
            const int sign = i < 8 ? 1 : -1;
            const double m = map.Magnification();
            map.CenterOn(static_cast<int>(RoundHalfEven(viewWidth / m / 2)) + map.OffsetX() + sign * static_cast<int>(40 / m),
                         static_cast<int>(RoundHalfEven(viewHeight / m / 2)) + map.OffsetY() + sign * static_cast<int>(20 / m));
            const double ms = TimedRepaint(map);
            here.Add(ms);
            all.Add(ms);
        }
        return here;
    };
    // A jump by a fifth of the view (a click into the scroll bar's track), four times.
    Figures jumps;
    for (int i = 0; i < 4; ++i) {
        const double m = map.Magnification();
        map.CenterOn(static_cast<int>(RoundHalfEven(viewWidth / m / 2)) + map.OffsetX() + static_cast<int>(viewWidth / 5 / m),
                     static_cast<int>(RoundHalfEven(viewHeight / m / 2)) + map.OffsetY());
        jumps.Add(TimedRepaint(map));
    }
    // Jumps to far places: the four corners and the middle, twice round.
    Figures farJumps;
    for (int i = 0; i < 10; ++i) {
        const int corner = i % 5;
        const int x = corner == 4 ? mapWidth / 2 : (corner % 2 ? mapWidth - 1 : 0);
        const int y = corner == 4 ? mapHeight / 2 : (corner / 2 ? mapHeight - 1 : 0);
        map.CenterOn(x, y);
        farJumps.Add(TimedRepaint(map));
    }
    std::printf("  at the fitted zoom: far jumps mean %.1f ms, max %.1f ms\n", farJumps.Mean(), farJumps.Max());
    const Figures dragFirst = dragAround(drags);
    std::printf("  at the fitted zoom: drag repaint mean %.1f ms, max %.1f ms; jump by a fifth mean %.1f ms, max %.1f ms\n",
                dragFirst.Mean(), dragFirst.Max(), jumps.Mean(), jumps.Max());

    std::printf("  %-8s %10s %14s %14s\n", "zoom %", "step ms", "drag mean ms", "drag max ms");
    const double step = std::sqrt(std::sqrt(2.0));
    while (map.Magnification() < 10) {
        ZoomTo(map, map.Magnification() * step);
        const double ms = TimedRepaint(map);
        zoomIn.Add(ms);
        const Figures here = dragAround(drags);
        std::printf("  %-8.0f %10.1f %14.1f %14.1f\n", map.Magnification() * 100, ms, here.Mean(), here.Max());
    }
    while (map.Magnification() > 0.1) {
        ZoomTo(map, map.Magnification() / step);
        zoomOut.Add(TimedRepaint(map));
    }
    std::printf("  zoom in, step by step:   mean %.1f ms, max %.1f ms\n", zoomIn.Mean(), zoomIn.Max());
    std::printf("  zoom out, step by step:  mean %.1f ms, max %.1f ms\n", zoomOut.Mean(), zoomOut.Max());
    std::printf("  every drag repaint:      mean %.1f ms, max %.1f ms\n", drags.Mean(), drags.Max());
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 20000;
    const int height = argc > 2 ? std::atoi(argv[2]) : 15000;

    auto start = Clock::now();
    const Bitmap picture = MapLikeImage(width, height);
    std::printf("map %d x %d, 24 bit, %.0f MB (generated in %.0f ms)\n", width, height,
                picture.byteCount() / 1e6, MsSince(start));
    Run(width, height, 800, 600, picture);
    Run(width, height, 1600, 1000, picture);
    return 0;
}
