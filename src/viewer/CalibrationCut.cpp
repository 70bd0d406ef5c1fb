#include "viewer/CalibrationCut.h"

#include <cmath>

bool RecomputeForCut(tCalibPointSet& set, tPoint p1, tPoint p2)
{
    auto& points = set.points;
    const tCalibPoint c1 = points[1], c2 = points[2], c3 = points[3], c4 = points[4];
    for (const tCalibPoint* c : {&c1, &c2, &c3, &c4})
        if (c->status == kCalibNotSet || !std::isfinite(c->latitude) || !std::isfinite(c->longitude))
            return false;
    const double width = static_cast<double>(c2.pixelX) - c1.pixelX;
    const double height = static_cast<double>(c3.pixelY) - c1.pixelY;
    if (width == 0 || height == 0)
        return false;

    // Bilinear between the four corners: on a north-up map (the capture's) the latitude follows the
    // left edge and the longitude the top edge, and every corner keeps its own coordinates however
    // the corners lie.
    const auto place = [&](int x, int y, tCalibPoint& point) {
        const double u = (static_cast<double>(x) - c1.pixelX) / width, v = (static_cast<double>(y) - c1.pixelY) / height;
        const auto blend = [&](double a1, double a2, double a3, double a4) {
            return (1 - v) * (a1 + u * (a2 - a1)) + v * (a3 + u * (a4 - a3));
        };
        point.latitude = blend(c1.latitude, c2.latitude, c3.latitude, c4.latitude);
        point.longitude = blend(c1.longitude, c2.longitude, c3.longitude, c4.longitude);
        point.pixelX = x - p1.x;
        point.pixelY = y - p1.y;
    };
    const int xm = p1.x + (p2.x - p1.x) / 2, ym = p1.y + (p2.y - p1.y) / 2;
    place(p1.x, p1.y, points[1]);
    place(p2.x, p1.y, points[2]);
    place(p1.x, p2.y, points[3]);
    place(p2.x, p2.y, points[4]);
    place(xm, p1.y, points[5]);
    place(xm, p2.y, points[6]);
    place(p1.x, ym, points[7]);
    place(p2.x, ym, points[8]);
    place(xm, ym, points[9]);
    return true;
}
