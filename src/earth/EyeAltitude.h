#pragma once
// The eye altitude as the capture window shows and changes it: whole metres, or whole feet when the
// grid settings are not metric; the four step buttons and the four altitude keys.

#include <optional>

inline constexpr double kFeetPerMetre = 3.28084;

// The altitude in whole display units (rounded, halves to even): 1000 m shows as 3281 feet.
int AltitudeInDisplayUnits(double metres, bool metric);
// Metres of a value typed in display units: 3281 feet is about 1000 m.
double DisplayUnitsToMetres(double displayed, bool metric);

// A step button of `step` display units (1000, 100, -100, -1000) pressed while `displayed` is shown:
// the new value in display units, on a multiple of the step (halves upwards), at least one step; none
// when a downward step is not smaller than the value shown.
std::optional<int> SteppedAltitude(int displayed, int step);

// The altitude keys: each press, repeat and release multiplies the eye altitude.
enum class tAltitudeKey { PageUp, PageDown, Up, Down };
double AltitudeKeyFactor(tAltitudeKey key);
// The new eye altitude in whole metres for a key; a product below 1 m becomes 10 m.
double AltitudeAfterKey(double metres, tAltitudeKey key);
