/*
 * Decides whether a saved window rectangle may stay where it is, and otherwise moves and shrinks
 * it onto one screen. Overlap picks the screen it covers most, GapSquared picks the nearest screen
 * when it covers none, and clamping fits it to that screen.
 */
#include "platform/ScreenFit.h"

#include <algorithm>

namespace {

int64_t Overlap(const tScreenRect& a, const tScreenRect& b)
{
    // These are the width and height of the intersection; either is zero or negative when the
    // rectangles do not meet.
    const int64_t w = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
    const int64_t h = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// How far apart two rectangles lie (0 when they touch or overlap), squared, in floating point: saved
// numbers can be near the ends of the 32-bit range.
double GapSquared(const tScreenRect& a, const tScreenRect& b)
{
    const auto gap = [](int64_t start, int64_t length, int64_t otherStart, int64_t otherLength) {
        // The gap on one axis is the larger of the two one-sided distances, or 0 when the spans
        // overlap.
        return static_cast<double>(std::max<int64_t>({0, otherStart - (start + length), start - (otherStart + otherLength)}));
    };
    const double dx = gap(a.left, a.width, b.left, b.width), dy = gap(a.top, a.height, b.top, b.height);
    return dx * dx + dy * dy;
}

} // namespace

tScreenRect FitOnScreens(tScreenRect saved, const std::vector<tScreenRect>& screens)
{
    if (screens.empty())
        return saved;
    // Saved numbers are 32-bit, so these sums and products stay far inside 64 bits.
    const tScreenRect* screen = &screens.front();
    int64_t best = 0;
    for (const tScreenRect& candidate : screens)
        if (const int64_t overlap = Overlap(saved, candidate); overlap > best) {
            best = overlap;
            screen = &candidate;
        }
    if (best == 0)
        screen = &*std::min_element(screens.begin(), screens.end(), [&](const tScreenRect& a, const tScreenRect& b) {
            return GapSquared(saved, a) < GapSquared(saved, b);
        });
    constexpr int64_t kVisible = 64 * 64;
    const bool sane = saved.width >= 1 && saved.height >= 1 && saved.width <= kLargestWindowSide
        && saved.height <= kLargestWindowSide;
    // A window smaller than 64 x 64 stays where it is if all of it lies on a screen.
    if (sane && best >= std::min(kVisible, saved.width * saved.height))
        return saved;
    tScreenRect fitted = saved;
    fitted.width = std::clamp<int64_t>(saved.width, 1, std::max<int64_t>(1, screen->width));
    fitted.height = std::clamp<int64_t>(saved.height, 1, std::max<int64_t>(1, screen->height));
    // Example: left=5000 with width 800, on a screen at 0 with width 1920, moves to left=1120, the
    // last place where it still fits.
    fitted.left = std::clamp(saved.left, screen->left, screen->left + screen->width - fitted.width);
    fitted.top = std::clamp(saved.top, screen->top, screen->top + screen->height - fitted.height);
    return fitted;
}
