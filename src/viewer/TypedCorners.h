#pragma once
// Corner coordinates typed by the user, to calibrate a map whose corners are known from elsewhere (a
// paper map's margin, another program). Each angle is decimal degrees ("47.5", "-47,5") or degrees
// and minutes, seconds allowed ("47 30.5", "47°30.5'", "47° 30' 15\""), with an optional hemisphere
// letter before or after it: N or S for a latitude, E, O (German Ost) or W for a longitude; S and W
// count negative.

#include "imaging/LatLon.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The angle in degrees, or nothing when the text is no angle of that kind: a latitude beyond ±90, a
// longitude beyond ±180, minutes or seconds of 60 or more, a fraction before minutes, a sign together
// with a hemisphere letter, a letter of the other kind.
std::optional<double> ParseTypedDegrees(std::string_view text, bool latitude);

// The four corners in the calibration's order (1 top left, 2 top right, 3 bottom left, 4 bottom
// right), each as latitude and longitude text.
using tTypedCornerTexts = std::array<std::array<std::string, 2>, 4>;

struct tTypedCorners {
    std::array<tLatLon, 4> corners{};
    // When the texts cannot calibrate: the first field that is no angle (corner 0..3, 0 latitude or
    // 1 longitude), or the second of two corners with the same coordinates (its latitude field).
    int badCorner = -1, badField = -1;
    int sameAsCorner = -1; // with a repeated corner: the first of the two
    bool ok() const { return badCorner < 0; }
};

tTypedCorners ReadTypedCorners(const tTypedCornerTexts& texts);
