/*
 * Flies the camera between two limited cameras over a fixed time window. FlyTo records the start
 * camera (wherever a flight already under way has reached) and the end time, and CameraAt
 * interpolates from these on every call, so nothing advances between calls. JumpTo puts both ends
 * on the target.
 */
#include "earth/GlobeFlight.h"

#include "earth/GlobeViewGeometry.h"

#include <algorithm>
#include <cmath>

tCameraInfo LimitedCamera(const tCameraInfo& camera)
{
    // Non-finite values are replaced first, because std::clamp would pass a NaN through unchanged.
    tCameraInfo c = camera;
    if (!std::isfinite(c.focusPointLatitude))
        c.focusPointLatitude = 0;
    if (!std::isfinite(c.focusPointLongitude))
        c.focusPointLongitude = 0;
    if (!std::isfinite(c.range))
        c.range = kMaximumRange;
    c.focusPointLatitude = std::clamp(c.focusPointLatitude, -kMercatorMaxLatitude, kMercatorMaxLatitude);
    c.focusPointLongitude = NormalizedLongitude(c.focusPointLongitude);
    c.range = std::clamp(c.range, kMinimumRange, kMaximumRange);
    return c;
}

GlobeFlight::GlobeFlight(const tCameraInfo& start) : from_(LimitedCamera(start)), target_(from_) {}

void GlobeFlight::FlyTo(const tCameraInfo& target, double speed, std::int64_t nowMs)
{
    // Written as !(speed > 0) so that NaN, zero and negative speeds jump as well as speeds of
    // kJumpSpeed and more.
    if (!(speed > 0) || speed >= kJumpSpeed) {
        JumpTo(target);
        return;
    }
    // Starting from the camera at nowMs, not from from_, lets a new flight take over mid-flight
    // without a jump.
    from_ = CameraAt(nowMs);
    target_ = LimitedCamera(target);
    startMs_ = nowMs;
    // At speed 2 this gives llround(700 / 2) = 350 ms. It is at least 1 ms, so CameraAt never
    // divides by zero.
    endMs_ = nowMs + std::max<std::int64_t>(1, std::llround(kFlightMilliseconds / speed));
    flying_ = true;
}

void GlobeFlight::JumpTo(const tCameraInfo& target)
{
    target_ = LimitedCamera(target);
    from_ = target_;
    flying_ = false;
}

tCameraInfo GlobeFlight::CameraAt(std::int64_t nowMs) const
{
    if (!FlyingAt(nowMs))
        return target_;
    double t = static_cast<double>(nowMs - startMs_) / static_cast<double>(endMs_ - startMs_);
    t = std::clamp(t, 0.0, 1.0);
    // Smoothstep: t = 0.5 gives s = 0.5, and t = 0.25 gives s = 0.15625, with no speed at either
    // end.
    const double s = t * t * (3 - 2 * t); // eased at both ends

    const tMercatorPoint a = LatLonToMercator(from_.focusPointLatitude, from_.focusPointLongitude);
    const tMercatorPoint b = LatLonToMercator(target_.focusPointLatitude, target_.focusPointLongitude);
    // Takes the shorter way round the seam: with a.u = 0.9 and b.u = 0.1, (b - a) = -0.8 rounds to
    // -1, so du = 0.2 and the camera goes east.
    const double du = (b.u - a.u) - std::round(b.u - a.u);
    tCameraInfo c = target_;
    c.focusPointLongitude = NormalizedLongitude(MercatorUToLongitude(a.u + du * s));
    c.focusPointLatitude = MercatorVToLatitude(a.v + (b.v - a.v) * s);
    // Equal ratios: from 1000 to 100000 at s = 0.5 gives 10000. Both ranges are at least
    // kMinimumRange, so the ratio is finite and positive.
    c.range = from_.range * std::pow(target_.range / from_.range, s);
    return c;
}
