#pragma once
// The calibration of a result map: latitude and longitude of up to nine known pixels. It belongs to
// the map (nothing of it is stored in the settings).

#include <array>
#include <cstdint>
#include <functional>

enum : std::uint8_t {
    kCalibNotSet = 0, // the point carries nothing
    kCalibSet = 1,    // set, not yet given to a map view
    kCalibGiven = 2,  // given to a map view
};

// A pixel of a corner whose coordinates are known but that has not been placed on the map.
constexpr std::int32_t kUnplacedPixel = -9999;

struct tCalibPoint {
    double latitude = 0;  // degrees, north positive
    double longitude = 0; // degrees, east positive
    std::int32_t pixelX = 0, pixelY = 0;
    std::uint8_t status = kCalibNotSet;

    friend bool operator==(const tCalibPoint&, const tCalibPoint&) = default;
};

// The points by number, at fixed places of the map: 1 top left, 2 top right, 3 bottom left,
// 4 bottom right, 5 middle of the top edge, 6 middle of the bottom edge, 7 middle of the left edge,
// 8 middle of the right edge, 9 centre. Entry 0 is not used, so the index is the point's number.
constexpr int kCalibPointCount = 9;

struct tCalibPointSet {
    std::array<tCalibPoint, kCalibPointCount + 1> points{};
    bool available = false; // the points calibrate the map

    friend bool operator==(const tCalibPointSet&, const tCalibPointSet&) = default;
};

// Gives `target` the coordinates halfway between a and b: latitude and longitude exactly halfway,
// pixels a + (b - a) div 2 (truncated toward zero). The target keeps its status.
void SetToMidpoint(tCalibPoint& target, const tCalibPoint& a, const tCalibPoint& b);

// The derived points from the four corners: 5 halfway between 1 and 2, 6 between 3 and 4, 7 between
// 1 and 3, 8 between 2 and 4, 9 between 1 and 4 (SetToMidpoint; their status stays).
void DeriveMidpoints(tCalibPointSet& set);

// Hands the calibration to a map view: when it is available, every point of status kCalibSet is
// offered to `add` and becomes kCalibGiven when it returns true. A point the view refuses (false, or
// a thrown exception) is skipped and keeps its status.
void HandOverCalibPoints(tCalibPointSet& set, const std::function<bool(const tCalibPoint&)>& add);
