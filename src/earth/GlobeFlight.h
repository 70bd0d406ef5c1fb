#pragma once
// The camera and its flight. A new camera is not reached at once: the eye flies there over a short
// time, across the Mercator plane the short way round (never more than half the world east or west)
// and with the range changing by equal ratios, eased at both ends. Times are milliseconds of a
// steady clock, passed in, so the flight is the same whoever asks and whenever.

#include "earth/GlobeContract.h"

#include <cstdint>

// The flight at speed 1.0; speed s takes this long divided by s. Speeds of 5 and more jump.
inline constexpr double kFlightMilliseconds = 700.0;
inline constexpr double kJumpSpeed = 5.0;

class GlobeFlight {
public:
    explicit GlobeFlight(const tCameraInfo& start = {});

    // Starts a flight from wherever the camera is at `nowMs` to `target`.
    void FlyTo(const tCameraInfo& target, double speed, std::int64_t nowMs);
    // Puts the camera there at once (mouse panning, zooming, a jump).
    void JumpTo(const tCameraInfo& target);

    tCameraInfo CameraAt(std::int64_t nowMs) const;
    bool FlyingAt(std::int64_t nowMs) const { return flying_ && nowMs < endMs_; }
    // Where the camera comes to rest.
    const tCameraInfo& Target() const { return target_; }

private:
    tCameraInfo from_, target_;
    std::int64_t startMs_ = 0, endMs_ = 0;
    bool flying_ = false;
};

// Latitude clamped to the Mercator square, longitude into [-180, 180), range into the camera's limits.
tCameraInfo LimitedCamera(const tCameraInfo& camera);
