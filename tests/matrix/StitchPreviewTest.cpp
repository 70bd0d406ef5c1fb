#include "matrix/StitchPreview.h"

#include <gtest/gtest.h>

namespace {

// An 8-bit picture whose index at (x, y) is `index(x, y)`.
template <class Index>
Bitmap Indexed(int w, int h, Index index)
{
    Bitmap bitmap(w, h, tPixelFormat::pf8bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bitmap.row(y)[x] = static_cast<uint8_t>(index(x, y));
    return bitmap;
}

// One map 700 x 600 with a pattern that changes in x and y; the target half is its columns 0..399,
// the source half its columns 300..699.
uint8_t Pattern(int x, int y)
{
    return static_cast<uint8_t>((x * 7 + y * 13) % 200);
}

const tMatchTable& Exact()
{
    static const tMatchTable table = MatchTable({0, false});
    return table;
}

} // namespace

TEST(StitchPreview, ASourceThatFitsPixelForPixelGivesAFullOverlap)
{
    const Bitmap target = Indexed(400, 600, Pattern);
    const Bitmap source = Indexed(400, 600, [](int x, int y) { return Pattern(x + 300, y); });
    Bitmap composite = PreviewComposite(target, source, {300, 0}, true);
    EXPECT_EQ(composite.width(), 700);
    EXPECT_EQ(composite.height(), 600);
    EXPECT_EQ(PreviewOverlap(target, {300, 0}), (tRect{300, 0, 400, 600})) << "100 x 600";
    EXPECT_EQ(MarkDisaccord(composite, target, source, {300, 0}, Exact(), 250), 100);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{350, 300}, std::pair{699, 599}})
        EXPECT_EQ(composite.row(y)[x], Pattern(x, y)) << x << "," << y;
}

TEST(StitchPreview, DisaccordAndRowsOutsideTheTargetHalfLowerTheTotal)
{
    const Bitmap target = Indexed(400, 600, Pattern);
    // One wrong pixel in the overlap: painted, and one pixel short of the whole.
    Bitmap source = Indexed(400, 600, [](int x, int y) { return Pattern(x + 300, y); });
    source.row(10)[20] = 251;
    Bitmap composite = PreviewComposite(target, source, {300, 0}, true);
    EXPECT_EQ(MarkDisaccord(composite, target, source, {300, 0}, Exact(), 250), 99); // 59999 of 60000
    EXPECT_EQ(composite.row(10)[320], 250);
    EXPECT_EQ(composite.row(11)[320], Pattern(320, 11));

    // A source 30 rows higher than the target half: those rows of the overlap have no target pixels
    // and still count; the matching rest is 570 of 630 rows.
    const Bitmap higher = Indexed(400, 600, [](int x, int y) { return Pattern(x + 300, y - 30); });
    Bitmap raised = PreviewComposite(target, higher, {300, -30}, true);
    EXPECT_EQ(raised.height(), 600);
    EXPECT_EQ(MarkDisaccord(raised, target, higher, {300, -30}, Exact(), 250), 570 * 100 / 630);

    // A vertical join grows downwards; an offset beyond the target half leaves no overlap.
    EXPECT_EQ(PreviewComposite(target, source, {0, 550}, false).height(), 1150);
    Bitmap apart = PreviewComposite(target, source, {450, 0}, true);
    EXPECT_EQ(MarkDisaccord(apart, target, source, {450, 0}, Exact(), 250), 0);
}
