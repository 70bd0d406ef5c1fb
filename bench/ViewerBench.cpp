// The map view with a 20000 x 15000 24-bit map (900 MB), on Qt's offscreen platform: taking the map
// over, the first paint at the fitted magnification, then pans and zoom steps (the viewer's "&Plus",
// a factor of 2^(1/4)) all the way up to 1000 % and back, each timed as one synchronous repaint.
// Prints figures; asserts nothing. Arguments: [width height] of the map.

#include "viewer/TGeoMap.h"
#include "viewer/ViewGeometry.h"

#include "MapLikeImage.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

    auto start = Clock::now();
    map.SetMapImage(picture); // the control keeps its own copy
    const double copyMs = MsSince(start);
    const double fit = std::min(static_cast<double>(viewWidth) / mapWidth, static_cast<double>(viewHeight) / mapHeight);
    ZoomTo(map, fit);
    const double firstPaint = TimedRepaint(map);
    std::printf("  SetMapImage (copy)        %8.1f ms\n", copyMs);
    std::printf("  first paint at %5.1f %%    %8.1f ms\n", map.Magnification() * 100, firstPaint);

    Figures zoomIn, zoomOut, pans, panFirst;
    std::printf("  %-8s %10s %10s %14s\n", "zoom %", "step ms", "pan ms", "pan max ms");
    const double step = std::sqrt(std::sqrt(2.0));
    auto panAround = [&](Figures& all) {
        Figures here;
        for (int i = 0; i < 6; ++i) {
            // A pan of a fifth of the view, as a drag does it; back and forth so it stays on the map.
            const int dx = (i % 2 ? -1 : 1) * static_cast<int>(viewWidth / 5 / map.Magnification());
            map.CenterOn(static_cast<int>(RoundHalfEven(viewWidth / map.Magnification() / 2)) + map.OffsetX() + dx,
                         static_cast<int>(RoundHalfEven(viewHeight / map.Magnification() / 2)) + map.OffsetY() + dx / 2);
            const double ms = TimedRepaint(map);
            here.Add(ms);
            all.Add(ms);
        }
        return here;
    };
    panFirst = panAround(pans);
    while (map.Magnification() < 10) {
        ZoomTo(map, map.Magnification() * step);
        const double ms = TimedRepaint(map);
        zoomIn.Add(ms);
        const Figures here = panAround(pans);
        std::printf("  %-8.0f %10.1f %10.1f %14.1f\n", map.Magnification() * 100, ms, here.Mean(), here.Max());
    }
    while (map.Magnification() > 0.1) {
        ZoomTo(map, map.Magnification() / step);
        zoomOut.Add(TimedRepaint(map));
    }
    std::printf("  pans at the fitted zoom: mean %.1f ms, max %.1f ms\n", panFirst.Mean(), panFirst.Max());
    std::printf("  zoom in, step by step:   mean %.1f ms, max %.1f ms\n", zoomIn.Mean(), zoomIn.Max());
    std::printf("  zoom out, step by step:  mean %.1f ms, max %.1f ms\n", zoomOut.Mean(), zoomOut.Max());
    std::printf("  every pan:               mean %.1f ms, max %.1f ms\n", pans.Mean(), pans.Max());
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
