/*
 * Keeps a target half fixed in a picture and a source half that the user moves against it, both
 * converted to 24 bit. The constructor places the target at a margin across the join and the
 * source at the given offset from it. Each move shifts the source rectangle and calls Remeasure,
 * which scores the overlap's interior by red-channel agreement in per mille and keeps the best
 * placement seen. Picture composes both halves and reuses Measure to paint the disagreeing pixels.
 * Offsets in target-half coordinates differ from picture coordinates only by the margin.
 */
#include "matrix/ManualMove.h"

#include "imaging/BitmapGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr Colour kBackground = 0xC0DCC0; // $00BBGGRR
// Pixels added between the halves along the join, beyond their summed lengths.
constexpr int kGap = 3;

// Returns a converted copy, so Measure can read every row as three bytes per pixel.
Bitmap TrueColour(const Bitmap& picture)
{
    Bitmap copy = picture;
    if (copy.format() != tPixelFormat::pf24bit)
        copy.setPixelFormat(tPixelFormat::pf24bit);
    return copy;
}

tRect Shifted(const tRect& r, int dx, int dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Both ends included, as the brightness routines take rectangles.
tRect Inclusive(const tRect& r)
{
    // For example {10, 20, 110, 70} becomes {10, 20, 109, 69}.
    return {r.left, r.top, r.right - 1, r.bottom - 1};
}

} // namespace

ManualMoveModel::ManualMoveModel(bool horizontal, const Bitmap& sourceHalf, const Bitmap& targetHalf, tPoint offset,
                                 uint8_t tolerance)
    : horizontal_(horizontal)
    , sourceHalf_(TrueColour(sourceHalf))
    , targetHalf_(TrueColour(targetHalf))
    , tolerance_(tolerance)
{
    const int wt = targetHalf_.width(), ht = targetHalf_.height(), wh = sourceHalf_.width(), hh = sourceHalf_.height();
    // The margin lies across the join, a tenth of the target's extent: a horizontal join with a
    // target 400 high gives (0, 40).
    margin_ = horizontal_ ? tPoint{0, ht / 10} : tPoint{wt / 10, 0};
    target_ = {margin_.x, margin_.y, margin_.x + wt, margin_.y + ht};
    // The source origin is the margin plus the offset, so currentOffset returns `offset` until the
    // first move.
    source_ = {margin_.x + offset.x, margin_.y + offset.y, margin_.x + offset.x + wh, margin_.y + offset.y + hh};
    // Example: horizontal, target 600 x 400, source 500 x 420, margin (0, 40): 600 + 500 + 3 =
    // 1103 wide, max(420, 480) = 480 high.
    size_ = horizontal_ ? tMapExtent{wt + wh + kGap, std::max(hh, ht + 2 * margin_.y)}
                        : tMapExtent{std::max(wh, wt + 2 * margin_.x), ht + hh + kGap};
    Remeasure();
}

bool ManualMoveModel::overlapPresent() const
{
    // Only the join axis is tested, and the source must reach at least 3 pixels into the target:
    // with target.right 600, a source.left of 597 overlaps and 598 does not.
    return horizontal_ ? source_.left + 2 < target_.right : source_.top + 2 < target_.bottom;
}

tRect ManualMoveModel::overlap() const
{
    // Spans from the source's left/top to the target's right/bottom; a side collapses to zero when
    // the source lies past that edge. Target {0, 40, 600, 440} and source {580, 60, 1080, 480}
    // give {580, 60, 600, 440}.
    tRect o;
    o.left = source_.left >= target_.right ? target_.right : source_.left;
    o.top = source_.top >= target_.bottom ? target_.bottom : source_.top;
    o.right = std::max(target_.right, o.left);
    o.bottom = std::max(target_.bottom, o.top);
    return o;
}

int32_t ManualMoveModel::Measure(Bitmap* paint, Colour colour) const
{
    const tRect o = overlap();
    // The interior leaves out the overlap's first column and row, matching the loops below: 20 x
    // 380 gives 19 x 379 = 7201 pixels.
    const int64_t interior = int64_t{o.right - o.left - 1} * (o.bottom - o.top - 1);
    // A width or height of 1 or less returns 0, which also keeps the division at the end away from
    // zero.
    if (o.right - o.left - 1 <= 0 || o.bottom - o.top - 1 <= 0)
        return 0;
    int64_t hits = 0;
    for (int y = o.top + 1; y < o.bottom; ++y) {
        const int sy = y - source_.top, ty = y - target_.top;
        // Rows outside either half are skipped but still count in the interior, lowering the
        // score.
        if (sy < 0 || sy >= sourceHalf_.height() || ty < 0 || ty >= targetHalf_.height())
            continue;
        const uint8_t* s = sourceHalf_.row(sy);
        const uint8_t* t = targetHalf_.row(ty);
        uint8_t* out = paint && y < paint->height() ? paint->row(y) : nullptr;
        // Columns are clipped to the overlap and to both halves.
        const int first = std::max({o.left + 1, source_.left, target_.left});
        const int last = std::min({o.right, source_.right, target_.right}); // excluded
        for (int x = first; x < last; ++x) {
            // Red is the third byte of a 24-bit pixel (blue, green, red).
            const int red = s[3 * (x - source_.left) + 2], targetRed = t[3 * (x - target_.left) + 2];
            // Only the red bytes are compared: with tolerance 8, reds of 120 and 127 match.
            if (std::abs(red - targetRed) <= tolerance_) {
                ++hits;
            } else if (out && x < paint->width()) {
                out[3 * x] = static_cast<uint8_t>(BlueOf(colour));
                out[3 * x + 1] = static_cast<uint8_t>(GreenOf(colour));
                out[3 * x + 2] = static_cast<uint8_t>(RedOf(colour));
            }
        }
    }
    // Computed in 64 bits, since hits × 1000 can exceed 32 bits: 6500 hits of 7201 give 902.
    return static_cast<int32_t>(hits * 1000 / interior);
}

void ManualMoveModel::Remeasure()
{
    // Without overlap, the last measured score and measured flag stay as they were.
    if (!overlapPresent())
        return;
    overlapPermille_ = Measure(nullptr, 0);
    measured_ = true;
    // The strict comparison keeps the earlier placement on a tie, and nothing is kept until a
    // score above 0, as hasBest requires.
    if (overlapPermille_ > bestPermille_) {
        bestPermille_ = overlapPermille_;
        best_ = source_;
    }
}

void ManualMoveModel::MoveBy(int dx, int dy)
{
    source_ = Shifted(source_, dx, dy);
    Remeasure();
}

void ManualMoveModel::ExactContact()
{
    // Puts the source's leading edge on the target's far edge, aligned with its top or left. The
    // result is never overlapping, so no measurement is taken.
    const tPoint to = horizontal_ ? tPoint{target_.right, target_.top} : tPoint{target_.left, target_.bottom};
    source_ = Shifted(source_, to.x - source_.left, to.y - source_.top);
}

void ManualMoveModel::GoToBest()
{
    if (!hasBest())
        return;
    source_ = best_;
    Remeasure();
}

// Rows from dy = −R to R, each from dx = −R to R, skipping (0, 0): radius 1 gives 8 moves, and 0
// or less gives none.
std::vector<tPoint> ManualMoveModel::SurroundMoves(int radius) const
{
    std::vector<tPoint> moves;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dx != 0 || dy != 0)
                moves.push_back({dx, dy});
    return moves;
}

Bitmap ManualMoveModel::Picture(tPointMode mode, bool disaccord, Colour disaccordColour) const
{
    Bitmap picture(size_.width, size_.height, tPixelFormat::pf24bit);
    picture.fill(kBackground);
    DrawBitmapAt(&targetHalf_, &picture, {target_.left, target_.top});
    // Drawn after the target, so the source covers it where they overlap.
    DrawBitmapAt(&sourceHalf_, &picture, {source_.left, source_.top});
    switch (mode) {
    case tPointMode::Normal:
        ShiftBrightness(picture, -32);
        ShiftBrightnessRect(picture, 32, Inclusive(source_), false);
        break;
    case tPointMode::SourcePoint: ShiftBrightnessRect(picture, 64, Inclusive(source_), false); break;
    case tPointMode::TargetPoint: ShiftBrightnessRect(picture, 64, Inclusive(target_), false); break;
    }
    // Measure's score is discarded here; the call only paints the non-matching pixels.
    if (disaccord && overlapPresent())
        Measure(&picture, disaccordColour);
    return picture;
}

tPoint ManualMoveModel::currentOffset() const
{
    // The inverse of the constructor's placement: the margin is subtracted again.
    return {source_.left - margin_.x, source_.top - margin_.y};
}

tPoint ManualMoveModel::bestOffset() const
{
    return {best_.left - margin_.x, best_.top - margin_.y};
}
