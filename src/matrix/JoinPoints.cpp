/*
 * Lays out and draws the join-points picture and turns a clicked pair of points into a band
 * window. The layout from JoinPointsLayout feeds the other three functions, which all read the
 * band's place from it.
 */
#include "matrix/JoinPoints.h"

#include "imaging/BitmapGeometry.h"

#include <algorithm>

namespace {

constexpr int kGap = 3;

// The first point's place inside the band.
tPoint InBand(const tJoinPointsLayout& layout, tPoint first)
{
    return {first.x - layout.band.left, first.y - layout.band.top};
}

} // namespace

tJoinPointsLayout JoinPointsLayout(tPoint direction, tMapExtent targetHalf, tMapExtent band)
{
    tJoinPointsLayout layout;
    const int wt = targetHalf.width, ht = targetHalf.height, w = band.width, h = band.height;
    if (IsHorizontalJoin(direction)) {
        // Example: a target half of 200×300 and a band of 50×40 give the band (203, 130, 253, 170)
        // and a picture of 256×300, with the gap repeated beyond the band.
        layout.band = {wt + kGap, (ht - h) / 2, wt + kGap + w, (ht - h) / 2 + h};
        layout.picture = {std::max(wt, layout.band.right) + kGap, std::max(ht, layout.band.bottom)};
    } else {
        layout.band = {(wt - w) / 2, ht + kGap, (wt - w) / 2 + w, ht + kGap + h};
        layout.picture = {std::max(wt, layout.band.right), std::max(ht, layout.band.bottom) + kGap};
    }
    return layout;
}

Bitmap JoinPointsPicture(const tJoinPointsLayout& layout, const Bitmap& targetHalf, const Bitmap& band,
                         Colour background)
{
    // The max keeps the bitmap at least 1×1, even for an empty layout.
    Bitmap picture(std::max(1, layout.picture.width), std::max(1, layout.picture.height), tPixelFormat::pf8bit);
    picture.fill(background);
    DrawBitmapAt(&targetHalf, &picture, {0, 0});
    DrawBitmapAt(&band, &picture, {layout.band.left, layout.band.top});
    return picture;
}

tRect AllowedSecondPoints(const tJoinPointsLayout& layout, tPoint first, tMapExtent targetHalf)
{
    const tPoint d = InBand(layout, first);
    // A window's x runs from 0 to the half's width less the band's width. Adding d, the first
    // point's offset inside the band, gives this range for the second point.
    return {d.x, d.y, targetHalf.width + d.x - layout.band.width(), targetHalf.height + d.y - layout.band.height()};
}

tPoint JoinPointsWindow(const tJoinPointsLayout& layout, tPoint first, tPoint second)
{
    const tPoint d = InBand(layout, first);
    return {second.x - d.x, second.y - d.y};
}
