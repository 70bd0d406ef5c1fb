/*
 * Keeps the band editor's state in the coordinates of one composite picture, where the target half
 * lies at the origin and the source half lies beyond a 3-pixel gap. The model holds the band as a
 * rectangle that includes its Right and Bottom pixels, and derives the target area and start
 * window from it. Every edit to the band or the centre ends in Refresh, so the area always follows
 * the band's current size. A drag takes a snapshot at BeginDrag, and each DragTo applies the whole
 * offset from the press to that snapshot. ApplyEditedBand and BandEditStart convert between the
 * setup's left, top, width and height and the inclusive rectangle.
 */
#include "matrix/BandEdit.h"

#include "imaging/BitmapGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kCompositeGap = 3; // pixels between the two halves

// Right (Bottom) of a band whose Left (Top) stays, for a size held within the size controls' range.
int FarEdge(int nearEdge, int size)
{
    // Sizes outside the range are clamped before use; for example nearEdge 20 with size 5 gives 20
    // + 10 - 1 = 29.
    return nearEdge + std::clamp(size, kMinBandSize, kMaxBandSize) - 1;
}

// Moves one edge of an axis to `edge`, holding the extent (far - near + 1) within the size range.
void MoveNearEdge(int& nearEdge, int farEdge, int edge)
{
    // The clamp range keeps far - near + 1 between the limits; for example far 100 and edge 95
    // give the range [-399, 91], so near becomes 91 and the extent is 10.
    nearEdge = std::clamp(edge, farEdge - kMaxBandSize + 1, farEdge - kMinBandSize + 1);
}
void MoveFarEdge(int nearEdge, int& farEdge, int edge)
{
    farEdge = std::clamp(edge, nearEdge + kMinBandSize - 1, nearEdge + kMaxBandSize - 1);
}

// Corrects one side only, low before high. When moving, the whole span shifts and keeps its
// extent; otherwise the edge is cut. For example, with first 0, last 99, low -5 and high 20,
// moving gives 0..25 while not moving gives 0..20.
void ClampAxis(int& low, int& high, int first, int last, bool moving)
{
    if (low < first) {
        if (moving)
            high += first - low;
        low = first;
    } else if (high > last) {
        if (moving)
            low -= high - last;
        high = last;
    }
}

// Pulls the centre so that centre ± halfExtent lies in [0, size], checking the far side only when
// the near side fits. For example, with halfExtent 30 and size 200, a centre of 10 becomes 30 and
// a centre of 190 becomes 170.
void HoldCentre(int& centre, int halfExtent, int size)
{
    if (centre - halfExtent < 0)
        centre = halfExtent;
    else if (centre + halfExtent > size)
        centre = size - halfExtent;
}

// Widens the rectangle by `by` pixels on every side, for hit tests near its border.
tRect Grown(tRect rect, int by)
{
    return {rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

} // namespace

// For example, a horizontal join with a 400x300 target half and a 350x320 source half gives offset
// (403,0), size 753x320 and sourceHalf {403,0,753,320}.
tBandComposite BandCompositeLayout(tPoint direction, tMapExtent targetHalf, tMapExtent sourceHalf)
{
    tBandComposite layout;
    layout.targetHalf = targetHalf;
    if (IsHorizontalJoin(direction)) {
        layout.sourceOffset = {targetHalf.width + kCompositeGap, 0};
        layout.size = {layout.sourceOffset.x + sourceHalf.width, std::max(targetHalf.height, sourceHalf.height)};
    } else {
        layout.sourceOffset = {0, targetHalf.height + kCompositeGap};
        layout.size = {std::max(targetHalf.width, sourceHalf.width), layout.sourceOffset.y + sourceHalf.height};
    }
    layout.sourceHalf = {layout.sourceOffset.x, layout.sourceOffset.y, layout.sourceOffset.x + sourceHalf.width,
                         layout.sourceOffset.y + sourceHalf.height};
    return layout;
}

Bitmap BuildBandComposite(const tBandComposite& layout, const Bitmap& targetHalf, const Bitmap& sourceHalf,
                          Colour background)
{
    Bitmap composite(layout.size.width, layout.size.height, targetHalf.format());
    // An 8-bit composite takes the target half's palette, because a new bitmap has none of its
    // own.
    if (targetHalf.format() == tPixelFormat::pf8bit)
        composite.setPalette(targetHalf.palette());
    // The fill comes first, so the gap and the margin beside the shorter half keep the background.
    composite.fill(background);
    DrawBitmapAt(&targetHalf, &composite, {0, 0});
    DrawBitmapAt(&sourceHalf, &composite, layout.sourceOffset);
    return composite;
}

tMoveStep DecodeMoveStep(int code)
{
    tMoveStep step;
    // Any code from kTargetAreaStep - 1000 up belongs to the target area, so that the largest
    // negative step of -1000 still decodes as one.
    if (code >= kTargetAreaStep - 1000) {
        step.targetArea = true;
        code -= kTargetAreaStep;
    }
    // A single sign serves both parts, which works because each key moves along one axis only. For
    // example, -1000 gives dx -10 and dy 0, and 10 gives dx 0 and dy 10.
    const int sign = code < 0 ? -1 : 1;
    const int magnitude = std::abs(code);
    step.dx = sign * (magnitude / 100);
    step.dy = sign * (magnitude % 100);
    return step;
}

int MoveStepCode(tMoveKey key, bool targetArea)
{
    int code = 0;
    switch (key) {
    case tMoveKey::Left: code = -100; break;
    case tMoveKey::Right: code = 100; break;
    case tMoveKey::Up: code = -1; break;
    case tMoveKey::Down: code = 1; break;
    case tMoveKey::Home: code = -1000; break;
    case tMoveKey::End: code = 1000; break;
    case tMoveKey::PageUp: code = -10; break;
    case tMoveKey::PageDown: code = 10; break;
    }
    return targetArea ? code + kTargetAreaStep : code;
}

void ClampBand(tRect& band, tRect sourceHalf, bool moving)
{
    // sourceHalf excludes its Right and Bottom, while the band includes them, hence the - 1.
    ClampAxis(band.left, band.right, sourceHalf.left, sourceHalf.right - 1, moving);
    ClampAxis(band.top, band.bottom, sourceHalf.top, sourceHalf.bottom - 1, moving);
}

tEditorTargetArea EditorTargetArea(tRect band, tPoint centre, int overlapSetting, tMapExtent targetHalf)
{
    // Half-extents come from the inclusive rectangle's differences, and each grows by
    // overlapSetting/2 of itself. For example, a band from 0 to 99 gives a = 49, and with overlap
    // 2 it gives fa = 49 + 98/2 = 98.
    const int a = (band.right - band.left) / 2, b = (band.bottom - band.top) / 2;
    const int fa = a + overlapSetting * a / 2, fb = b + overlapSetting * b / 2;
    HoldCentre(centre.x, fa, targetHalf.width);
    HoldCentre(centre.y, fb, targetHalf.height);
    // Both the area and the start window are built around the centre after it has been held inside
    // the target half.
    return {centre, {centre.x - fa, centre.y - fb, centre.x + fa, centre.y + fb},
            {centre.x - a, centre.y - b, centre.x + a, centre.y + b}};
}

BandEditModel::BandEditModel(tPoint direction, tMapExtent targetHalf, tMapExtent sourceHalf,
                             const tBandEditResult& start, int overlapSetting)
    : composite_(BandCompositeLayout(direction, targetHalf, sourceHalf))
    , overlap_(overlapSetting)
    , band_(ShiftRect(start.band, composite_.sourceOffset.x, composite_.sourceOffset.y))
{
    // Opening keeps the band's size and brings it over the source half.
    ClampBand(band_, composite_.sourceHalf, true);
    // band_ may read composite_.sourceOffset here because composite_ is declared, and so
    // initialised, before band_.
    Refresh(start.targetCentre);
}

void BandEditModel::Refresh(tPoint centre)
{
    area_ = EditorTargetArea(band_, centre, overlap_, composite_.targetHalf);
}

tBandEditResult BandEditModel::result() const
{
    // Shifts the band back by the offset it gained in the constructor, giving source coordinates.
    return {ShiftRect(band_, -composite_.sourceOffset.x, -composite_.sourceOffset.y), area_.centre};
}

void BandEditModel::Step(int code)
{
    const tMoveStep step = DecodeMoveStep(code);
    if (step.targetArea)
        MoveTargetArea(step.dx, step.dy);
    else
        MoveBand(step.dx, step.dy);
}

void BandEditModel::MoveBand(int dx, int dy)
{
    band_ = ShiftRect(band_, dx, dy);
    ClampBand(band_, composite_.sourceHalf, true);
    Refresh(area_.centre);
}

void BandEditModel::MoveTargetArea(int dx, int dy)
{
    Refresh(ShiftPoint(area_.centre, dx, dy));
}

void BandEditModel::SetBandWidth(int width)
{
    // The size is clamped to the controls' range first; the band is then cut at the source half's
    // edge instead of being pushed back.
    band_.right = FarEdge(band_.left, width);
    ClampBand(band_, composite_.sourceHalf, false);
    Refresh(area_.centre);
}

void BandEditModel::SetBandHeight(int height)
{
    band_.bottom = FarEdge(band_.top, height);
    ClampBand(band_, composite_.sourceHalf, false);
    Refresh(area_.centre);
}

tBandDrag BandEditModel::HitAt(tPoint point, tPoint& edge) const
{
    // The edge is cleared up front so that any result other than ResizeBand leaves it at zero.
    edge = {};
    // EdgeHit looks at each edge's whole line; only points next to the band itself count.
    if (PointInRect(point, Grown(band_, 2)) && EdgeHit(point, band_, edge))
        return tBandDrag::ResizeBand;
    edge = {};
    // The tests run in order, resize before move before target area, so a press on the band's
    // border resizes it rather than moving it.
    if (PointInRect(point, band_))
        return tBandDrag::MoveBand;
    if (PointInRect(point, area_.area))
        return tBandDrag::MoveTargetArea;
    return tBandDrag::None;
}

bool BandEditModel::BeginDrag(tPoint point)
{
    // The drag works from snapshots of the band and centre taken here, and DragTo applies each
    // offset to them.
    drag_ = HitAt(point, dragEdge_);
    dragFrom_ = point;
    dragBand_ = band_;
    dragCentre_ = area_.centre;
    return drag_ != tBandDrag::None;
}

void BandEditModel::DragTo(tPoint point)
{
    const int dx = point.x - dragFrom_.x, dy = point.y - dragFrom_.y;
    switch (drag_) {
    case tBandDrag::None:
        return;
    case tBandDrag::MoveBand:
        band_ = ShiftRect(dragBand_, dx, dy);
        ClampBand(band_, composite_.sourceHalf, true);
        break;
    case tBandDrag::MoveTargetArea:
        // Refresh has already rebuilt the area from the new centre, so this case returns instead
        // of breaking.
        Refresh(ShiftPoint(dragCentre_, dx, dy));
        return;
    case tBandDrag::ResizeBand:
        // The band restarts from its snapshot each time. An edge direction of 0 on an axis leaves
        // that axis alone, and a corner moves one edge on each axis.
        band_ = dragBand_;
        if (dragEdge_.x < 0)
            MoveNearEdge(band_.left, band_.right, dragBand_.left + dx);
        else if (dragEdge_.x > 0)
            MoveFarEdge(band_.left, band_.right, dragBand_.right + dx);
        if (dragEdge_.y < 0)
            MoveNearEdge(band_.top, band_.bottom, dragBand_.top + dy);
        else if (dragEdge_.y > 0)
            MoveFarEdge(band_.top, band_.bottom, dragBand_.bottom + dy);
        ClampBand(band_, composite_.sourceHalf, false);
        break;
    }
    Refresh(area_.centre);
}

void BandEditModel::EndDrag()
{
    // Only the mode is reset; the snapshots stay until the next BeginDrag overwrites them.
    drag_ = tBandDrag::None;
}

void ApplyEditedBand(tJoinSetup& setup, const tBandEditResult& edit)
{
    setup.bandLeft = edit.band.left;
    setup.bandTop = edit.band.top;
    // The inclusive rectangle gives width right + 1 - left.
    setup.bandWidth = edit.band.right + 1 - edit.band.left;
    setup.bandHeight = edit.band.bottom + 1 - edit.band.top;
    // For example, a centre at (200,150) with a 100x60 band gives a start window at (150,120).
    setup.startWindow = {edit.targetCentre.x - setup.bandWidth / 2, edit.targetCentre.y - setup.bandHeight / 2};
}

tBandEditResult BandEditStart(const tJoinSetup& setup, tPoint targetAreaCentre)
{
    // The inverse of ApplyEditedBand's size rule: right = left + width - 1.
    return {{setup.bandLeft, setup.bandTop, setup.bandLeft + setup.bandWidth - 1, setup.bandTop + setup.bandHeight - 1},
            targetAreaCentre};
}
