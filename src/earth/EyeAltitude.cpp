/*
 * Converts between metres and display units, moves a shown value by a step button onto that step's
 * grid, and multiplies the altitude by a key's factor in whole metres.
 */
#include "earth/EyeAltitude.h"

#include <cmath>
#include <cstdlib>

int AltitudeInDisplayUnits(double metres, bool metric)
{
    return static_cast<int>(std::nearbyint(metric ? metres : metres * kFeetPerMetre));
}

double DisplayUnitsToMetres(double displayed, bool metric)
{
    return metric ? displayed : displayed / kFeetPerMetre;
}

std::optional<int> SteppedAltitude(int displayed, int step)
{
    const int span = std::abs(step);
    // A step of -1000 with 1000 shown gives none.
    if (span == 0 || (step < 0 && span >= displayed))
        return std::nullopt;
    const int next = displayed + step;
    if (next < span)
        return span;
    // With 2449 shown and a step of 1000, next is 3449 and (3449 + 500) / 1000 * 1000 = 3000.
    return (next + span / 2) / span * span;
}

double AltitudeKeyFactor(tAltitudeKey key)
{
    switch (key) {
    case tAltitudeKey::PageUp: return 1.5;
    case tAltitudeKey::PageDown: return 0.666;
    case tAltitudeKey::Up: return 1.1;
    case tAltitudeKey::Down: return 0.909;
    }
    return 1.0;
}

double AltitudeAfterKey(double metres, tAltitudeKey key)
{
    const double next = std::trunc(metres * AltitudeKeyFactor(key));
    return next < 1 ? 10.0 : next;
}
