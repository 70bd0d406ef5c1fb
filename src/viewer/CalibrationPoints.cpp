/*
 * Fills the five edge and centre points of a calibration set from its four corners, and passes set
 * points to a map view, marking as given only those the view accepts so that a later hand-over
 * offers just the rest.
 */
#include "viewer/CalibrationPoints.h"

#include <exception>

void SetToMidpoint(tCalibPoint& target, const tCalibPoint& a, const tCalibPoint& b)
{
    target.latitude = a.latitude + (b.latitude - a.latitude) / 2;
    target.longitude = a.longitude + (b.longitude - a.longitude) / 2;
    // Widened first: -9999 and a far pixel must not overflow; C++ division truncates toward zero.
    target.pixelX = static_cast<std::int32_t>(a.pixelX + (static_cast<std::int64_t>(b.pixelX) - a.pixelX) / 2);
    target.pixelY = static_cast<std::int32_t>(a.pixelY + (static_cast<std::int64_t>(b.pixelY) - a.pixelY) / 2);
}

void DeriveMidpoints(tCalibPointSet& set)
{
    auto& p = set.points;
    // Points 1 to 4 must be filled first; a corner still at kUnplacedPixel pulls its midpoints
    // toward it: x of -9999 and 200 gives -9999 + 10199 / 2 = -4900.
    SetToMidpoint(p[5], p[1], p[2]);
    SetToMidpoint(p[6], p[3], p[4]);
    SetToMidpoint(p[7], p[1], p[3]);
    SetToMidpoint(p[8], p[2], p[4]);
    SetToMidpoint(p[9], p[1], p[4]);
}

void HandOverCalibPoints(tCalibPointSet& set, const std::function<bool(const tCalibPoint&)>& add)
{
    if (!set.available)
        return;
    for (int k = 1; k <= kCalibPointCount; ++k) {
        tCalibPoint& point = set.points[k];
        if (point.status != kCalibSet)
            continue;
        bool taken = false;
        try {
            taken = add(point);
        } catch (const std::exception&) {
            taken = false;
        }
        if (taken)
            point.status = kCalibGiven;
    }
}
