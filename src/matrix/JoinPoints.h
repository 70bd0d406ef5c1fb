#pragma once
// Join points: the user clicks a point of the search band and then the same landmark in the target
// half; the pair puts the band's window there. The picture shows the target half with the band beside
// it, across a gap of 3 pixels in the join direction. Picture coordinates throughout.

#include "imaging/Bitmap.h"
#include "imaging/PointRect.h"
#include "matrix/JoinSetup.h"

struct tJoinPointsLayout {
    tRect band;        // where the band lies in the picture
    tMapExtent picture; // the picture's size
};

// Horizontal join: the band right of the target half, centred down its height; vertical join: below
// it, centred across its width.
tJoinPointsLayout JoinPointsLayout(tPoint direction, tMapExtent targetHalf, tMapExtent band);

// The picture: background colour, the target half at (0, 0), the band at its place. Both 8 bit.
Bitmap JoinPointsPicture(const tJoinPointsLayout& layout, const Bitmap& targetHalf, const Bitmap& band,
                         Colour background);

// The second points that keep the whole band inside the target half, for a first point `first` in
// the band; both ends included.
tRect AllowedSecondPoints(const tJoinPointsLayout& layout, tPoint first, tMapExtent targetHalf);

// The band's window in the target half that lays `first` (in the band) onto `second` (in the target half).
tPoint JoinPointsWindow(const tJoinPointsLayout& layout, tPoint first, tPoint second);
