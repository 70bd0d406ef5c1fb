#include "viewer/CalibrationPoints.h"

#include <exception>

std::array<tCalibPoint, kCalibPointCount + 1> calibPoints{};
bool calibrationAvailable = false;

void ResetCalibration()
{
    calibPoints.fill(tCalibPoint{});
    calibrationAvailable = false;
}

void SetToMidpoint(tCalibPoint& target, const tCalibPoint& a, const tCalibPoint& b)
{
    target.latitude = a.latitude + (b.latitude - a.latitude) / 2;
    target.longitude = a.longitude + (b.longitude - a.longitude) / 2;
    // Widened first: -9999 and a far pixel must not overflow; C++ division truncates toward zero.
    target.pixelX = static_cast<std::int32_t>(a.pixelX + (static_cast<std::int64_t>(b.pixelX) - a.pixelX) / 2);
    target.pixelY = static_cast<std::int32_t>(a.pixelY + (static_cast<std::int64_t>(b.pixelY) - a.pixelY) / 2);
}

void DeriveMidpoints()
{
    SetToMidpoint(calibPoints[5], calibPoints[1], calibPoints[2]);
    SetToMidpoint(calibPoints[6], calibPoints[3], calibPoints[4]);
    SetToMidpoint(calibPoints[7], calibPoints[1], calibPoints[3]);
    SetToMidpoint(calibPoints[8], calibPoints[2], calibPoints[4]);
    SetToMidpoint(calibPoints[9], calibPoints[1], calibPoints[4]);
}

void HandOverCalibPoints(const std::function<bool(const tCalibPoint&)>& add)
{
    if (!calibrationAvailable)
        return;
    for (int k = 1; k <= kCalibPointCount; ++k) {
        tCalibPoint& point = calibPoints[k];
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
