/*
 * Holds the adjust window's map together with a record of its turns and cuts, and builds the
 * picture that sets the map beside a neighbour. AdjustModel keeps an untouched copy of the map as
 * it came, so UndoAll can go back to it. Turn and Cut replace the working map and update the total
 * rotation, the edit record and the changed and resized flags, which AdjustCaption reads.
 * AdjustCompositeOf sizes the composite and DrawAdjustComposite paints it, so a caller that moves
 * mapRect repaints with DrawAdjustComposite alone.
 */
#include "adjust/AdjustModel.h"

#include "imaging/BitmapGeometry.h"
#include "platform/KorvathError.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr Colour kAqua = MakeColour(0, 255, 255);
constexpr Colour kGround = MakeColour(192, 220, 192);

std::string Fixed2(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

// start_ is copied from map_, because the parameter has already been moved from; this only works
// while map_ is declared before start_.
AdjustModel::AdjustModel(Bitmap map) : map_(std::move(map)), start_(map_) {}

void AdjustModel::Turn(double degrees)
{
    // RotatedCopy turns counter-clockwise for a positive angle.
    map_ = RotatedCopy(map_, kAqua, -degrees);
    // The total is a plain sum of clockwise degrees, so 90 then -90 gives 0 and the caption drops
    // its rotation part, while edits_.turned stays true.
    totalRotation_ += degrees;
    changed_ = true;
    edits_.turned = true;
}

void AdjustModel::Cut(tPoint a, tPoint b)
{
    // The cut runs on a copy, so a failed CutBitmap leaves map_ and every flag as they were.
    auto cut = std::make_unique<Bitmap>(map_);
    const tPoint from{std::min(a.x, b.x), std::min(a.y, b.y)}, to{std::max(a.x, b.x), std::max(a.y, b.y)};
    if (!CutBitmap(cut, from, to))
        return;
    // A cut of a cut: its corners lie in the map as cut before.
    const tPoint origin = edits_.cut ? edits_.cutFrom : tPoint{};
    edits_.cutFrom = {origin.x + from.x, origin.y + from.y};
    edits_.cutTo = {origin.x + to.x, origin.y + to.y};
    edits_.cut = true;
    map_ = std::move(*cut);
    resized_ = true;
    changed_ = true;
}

void AdjustModel::UndoAll()
{
    map_ = start_;
    totalRotation_ = 0;
    edits_ = {};
    resized_ = false;
    changed_ = false;
}

tAdjustComposite AdjustCompositeOf(const Bitmap& reference, const Bitmap& map, bool leftLayout)
{
    tAdjustComposite composite;
    const int rw = reference.width(), rh = reference.height(), mw = map.width(), mh = map.height();
    composite.refRect = {0, 0, rw, rh};
    if (leftLayout) {
        // The map's left half sits right of the reference with a 3-pixel gap: for rw 400 and mw
        // 600, mapRect runs from 403 to 703, the picture's width. The max with 1 keeps the bitmap
        // at least 1 x 1 for empty inputs.
        composite.mapRect = {rw + 3, 0, rw + 3 + mw / 2, mh};
        composite.picture = Bitmap(std::max(1, rw + 3 + mw / 2), std::max({1, mh, rh}), reference.format());
    } else {
        // The upper layout puts the map's top half below the reference, again 3 pixels apart.
        composite.mapRect = {0, rh + 3, mw, rh + 3 + mh / 2};
        composite.picture = Bitmap(std::max({1, rw, mw}), std::max(1, rh + mh / 2 + 3), reference.format());
    }
    DrawAdjustComposite(composite, reference, map, leftLayout);
    return composite;
}

void DrawAdjustComposite(tAdjustComposite& composite, const Bitmap& reference, const Bitmap& map, bool leftLayout)
{
    // Filling first clears whatever an earlier draw left behind, so a shifted mapRect leaves no
    // stale pixels.
    composite.picture.fill(kGround);
    DrawBitmapAt(&reference, &composite.picture, {0, 0});
    std::unique_ptr<Bitmap> half;
    // The near half is the side that faces the neighbour. Only mapRect's top-left corner is used,
    // so a shifted rectangle still places it; if the copy fails, the map half is not drawn.
    const tRect near = leftLayout ? tRect{0, 0, map.width() / 2, map.height()} : tRect{0, 0, map.width(), map.height() / 2};
    if (CopyBitmapRect(&map, near, half) && half)
        DrawBitmapAt(half.get(), &composite.picture, {composite.mapRect.left, composite.mapRect.top});
}

double TargetRotation(tPoint source1, tPoint source2, tPoint target1, tPoint target2, bool leftLayout)
{
    // An upper neighbour is lined up against the horizontal and a left one against the vertical.
    const bool horizontal = !leftLayout;
    return LineAngle(source1, source2, horizontal) - LineAngle(target1, target2, horizontal);
}

std::string AdjustCaption(const std::string& base, const AdjustModel& model, const std::string& rotationFormat,
                          const std::string& resizeFormat)
{
    std::string caption = base;
    // The rotation shows only from 0.01 degree on: 0.009 gives trunc(0.9) = 0, so nothing is
    // added.
    if (std::trunc(model.totalRotation() * 100) != 0)
        caption = FillPlaceholders(rotationFormat, {caption, Fixed2(model.totalRotation())});
    if (model.resized()) {
        const Bitmap& s = model.start();
        const Bitmap& m = model.map();
        // The share is the kept area in percent: a start of 1000 x 800 cut to 500 x 400 gives 25.
        const double share = double(m.width()) * m.height() / (double(s.width()) * s.height()) * 100;
        caption = FillPlaceholders(resizeFormat, {caption, std::to_string(s.width()), std::to_string(s.height()),
                                                  std::to_string(m.width()), std::to_string(m.height()),
                                                  std::to_string(static_cast<int>(std::trunc(share)))});
    }
    return caption;
}
