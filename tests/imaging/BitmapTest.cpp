/*
 * Tests the Bitmap container and the conversions between its pixel formats. Rows are padded to
 * four bytes, impossible sizes are refused with a KorvathError, and copies are deep and keep the
 * palette. Each test writes raw bytes through row() and reads them back either as bytes or through
 * pixelColour.
 */
#include "imaging/Bitmap.h"
#include "imaging/HalftonePalette.h"
#include "imaging/PixelConversion.h"
#include "platform/KorvathError.h"

#include "imaging/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

TEST(Bitmap, EmptyAndRowLayout)
{
    const Bitmap empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.width(), 0);
    EXPECT_EQ(empty.byteCount(), 0u);

    const Bitmap odd(5, 3, tPixelFormat::pf24bit);
    EXPECT_EQ(odd.stride(), 16u); // 15 bytes padded to 4
    // The distance between row starts is the stride, not the pixel bytes of a row.
    EXPECT_EQ(odd.row(1) - odd.row(0), 16);
    // The last pixel of the last row reads as black, so a new bitmap starts zeroed up to its end.
    EXPECT_EQ(odd.pixelColour(4, 2), MakeColour(0, 0, 0));
    // 3 one-byte pixels make 3 bytes, padded to 4; 3 two-byte pixels make 6, padded to 8.
    EXPECT_EQ(Bitmap(3, 1, tPixelFormat::pf8bit).stride(), 4u);
    EXPECT_EQ(Bitmap(3, 1, tPixelFormat::pf16bit).stride(), 8u);
}

TEST(Bitmap, RefusesImpossibleSizesWithAnError)
{
    EXPECT_THROW(Bitmap(-1, 10, tPixelFormat::pf24bit), KorvathError);
    // About 64 exabytes: the size check or the allocation must refuse it, never wrap around.
    EXPECT_THROW(Bitmap(INT_MAX, INT_MAX, tPixelFormat::pf32bit), KorvathError);
    // The constructor runs again so the message can be checked: it must name the width 2147483647.
    try {
        Bitmap(INT_MAX, INT_MAX, tPixelFormat::pf32bit);
    } catch (const KorvathError& e) {
        EXPECT_NE(std::string(e.what()).find("2147483647"), std::string::npos) << e.what();
    }
}

TEST(Bitmap, CopyIsDeepAndKeepsThePalette)
{
    Bitmap a(4, 4, tPixelFormat::pf8bit);
    Palette own{};
    own[1] = {10, 20, 30};
    a.setPalette(own);
    // In 8-bit, row(2)[3] is pixel (3, 2), set to palette index 1.
    a.row(2)[3] = 1;
    Bitmap b = a;
    // Changing the source after the copy shows that b owns its own bytes.
    a.row(2)[3] = 0;
    EXPECT_EQ(b.row(2)[3], 1);
    EXPECT_EQ(b.pixelColour(3, 2), MakeColour(10, 20, 30));
}

TEST(PixelConversion, SettingTheSameFormatChangesNothing)
{
    Bitmap own(2, 1, tPixelFormat::pf8bit);
    Palette palette{};
    palette[7] = {1, 2, 3};
    own.setPalette(palette);
    own.row(0)[0] = 7;
    // Comparing the pointer shows that no new buffer was allocated.
    const std::uint8_t* before = own.bits();
    own.setPixelFormat(tPixelFormat::pf8bit);
    EXPECT_EQ(own.bits(), before);
    EXPECT_EQ(own.row(0)[0], 7);
    EXPECT_EQ(own.palette()[7], (PaletteColour{1, 2, 3}));
}

TEST(PixelConversion, EightBitToTwentyFourRestoresPaletteColoursAndBack)
{
    Bitmap indices(256, 1, tPixelFormat::pf8bit);
    for (int i = 0; i < 256; ++i)
        indices.row(0)[i] = static_cast<std::uint8_t>(i);
    // No palette was set, yet each index widens to the HalftonePalette entry of the same number.
    Bitmap wide = ConvertedBitmap(indices, tPixelFormat::pf24bit);
    for (int i = 0; i < 256; ++i) {
        const PaletteColour c = HalftonePalette()[i];
        ASSERT_EQ(wide.pixelColour(i, 0), MakeColour(c.r, c.g, c.b)) << i;
    }
    // Narrowing again finds each colour's own index, so the 256 indices survive the round trip.
    wide.setPixelFormat(tPixelFormat::pf8bit);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(wide.row(0)[i], i);
}

TEST(PixelConversion, TwentyFourToEightUsesNearestEntryWithoutDithering)
{
    Bitmap flat(8, 8, tPixelFormat::pf24bit);
    flat.fill(MakeColour(60, 120, 200));
    flat.setPixelFormat(tPixelFormat::pf8bit);
    // The index comes from the plain nearest search, and every pixel of the flat fill must equal
    // it, so no dithering spreads neighbours across entries.
    const std::uint8_t expected = NearestPaletteIndex(HalftonePalette(), 60, 120, 200);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(flat.row(y)[x], expected);
    EXPECT_EQ(flat.palette(), HalftonePalette());
}

TEST(PixelConversion, ThirtyTwoBitDropsAlphaAndTwentyFourGivesOpaque)
{
    Bitmap wide(1, 1, tPixelFormat::pf32bit);
    std::uint8_t* p = wide.row(0);
    p[0] = 10; p[1] = 20; p[2] = 30; p[3] = 0;
    const Bitmap narrow = ConvertedBitmap(wide, tPixelFormat::pf24bit);
    EXPECT_EQ(narrow.pixelColour(0, 0), MakeColour(30, 20, 10));
    // Widening 24-bit to 32-bit sets alpha to 255.
    EXPECT_EQ(ConvertedBitmap(narrow, tPixelFormat::pf32bit).row(0)[3], 255);
}
