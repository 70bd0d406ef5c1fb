#include "matrix/TargetArea.h"

#include <algorithm>

namespace {

// Moves [low, high) inside [0, size) by shifting; only the side that is tested first is corrected,
// so a range longer than the size keeps its overhang on the far side.
void ShiftInside(int32_t& low, int32_t& high, int32_t size)
{
    if (low < 0) {
        high -= low;
        low = 0;
    } else if (high > size) {
        low -= high - size;
        high = size;
    }
}

} // namespace

tPoint tTargetArea::centre() const
{
    return {rect.left + (rect.right - rect.left) / 2, rect.top + (rect.bottom - rect.top) / 2};
}

tAreaFactors TargetAreaFactors(tPoint direction, int overlapSetting, bool gridStitch, bool firstGridJoin)
{
    if (!gridStitch)
        return {overlapSetting, overlapSetting};
    const int wide = firstGridJoin ? 4 : 1;
    return IsHorizontalJoin(direction) ? tAreaFactors{wide, 1} : tAreaFactors{1, wide};
}

tTargetArea ComputeTargetArea(tPoint& startWindow, int32_t bandWidth, int32_t bandHeight, tAreaFactors factors,
                              tMapExtent targetHalf)
{
    const int32_t a = bandWidth / 2, b = bandHeight / 2;
    const int32_t cx = startWindow.x + a, cy = startWindow.y + b;
    // Negative factors would shrink the area below the band and leave no admissible centre.
    const int32_t f = a * std::max(factors.kx, 0) / 2, e = b * std::max(factors.ky, 0) / 2;

    tTargetArea area;
    area.rect = {cx - f - a, cy - e - b, cx + f + a, cy + e + b};
    ShiftInside(area.rect.left, area.rect.right, targetHalf.width);
    ShiftInside(area.rect.top, area.rect.bottom, targetHalf.height);
    area.minCentreX = area.rect.left + a;
    area.maxCentreX = area.rect.right - a;
    area.minCentreY = area.rect.top + b;
    area.maxCentreY = area.rect.bottom - b;
    startWindow = {area.minCentreX + (area.maxCentreX - area.minCentreX) / 2 - a,
                   area.minCentreY + (area.maxCentreY - area.minCentreY) / 2 - b};
    area.positionCount = (static_cast<int64_t>(area.maxCentreX) - area.minCentreX + 1)
        * (static_cast<int64_t>(area.maxCentreY) - area.minCentreY + 1);
    return area;
}

tTargetArea ComputeTargetArea(tJoinSetup& setup, int overlapSetting)
{
    const tAreaFactors factors = TargetAreaFactors(setup.direction, overlapSetting, setup.gridStitch,
                                                   setup.firstGridJoin);
    const tMapExtent half{setup.targetHalfRect.width(), setup.targetHalfRect.height()};
    return ComputeTargetArea(setup.startWindow, setup.bandWidth, setup.bandHeight, factors, half);
}
