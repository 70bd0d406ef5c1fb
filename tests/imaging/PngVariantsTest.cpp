/*
 * Writes 2 x 2 PNG files with libpng in several colour types, bit depths, palette and transparency
 * settings, and with interlacing. Each file is loaded through LoadPngImage. The test checks that
 * every loaded bitmap is 24 bit and that three of its pixels have the expected colours. PngSpec
 * carries the header and chunk settings into WritePng. Each case gets its own file in a temporary
 * folder.
 */
#include "imaging/PngFile.h"

#include "imaging/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <png.h>

namespace {

// colourType and bitDepth go straight into the IHDR header. An empty palette or transparency
// vector means the PLTE or tRNS chunk is not written.
struct PngSpec {
    int colourType;
    int bitDepth;
    bool interlaced = false;
    std::vector<png_color> palette = {};
    std::vector<png_byte> transparency = {};
};

// Writes a 2 x 2 PNG whose rows are given as raw sample bytes in the file's own layout.
void WritePng(const std::string& path, const PngSpec& spec, const std::vector<std::vector<png_byte>>& rows)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // An ASSERT inside a void helper returns only from the helper. The test is still marked
    // failed, and the following LoadPngImage call then fails as well.
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    // Width and height are fixed at 2, so every row in the case table must hold exactly two pixels
    // packed at the given depth.
    png_set_IHDR(png, info, 2, 2, spec.bitDepth, spec.colourType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty())
        png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
    if (!spec.transparency.empty())
        png_set_tRNS(png, info, spec.transparency.data(), static_cast<int>(spec.transparency.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    for (const auto& row : rows)
        pointers.push_back(const_cast<png_bytep>(row.data()));
    // png_write_image does the Adam7 passes itself for the interlaced case, so the rows are always
    // passed in plain top-to-bottom order.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

} // namespace

// Every PNG layout becomes 24 bit with its colours; alpha and transparency are dropped.
TEST(PngVariants, BecomeTwentyFourBitWithoutAlpha)
{
    TemporaryFolder folder;
    // Samples are packed from the most significant bit. In "grey1", row 0x40 gives pixel 0 the bit
    // 0 (black) and pixel 1 the bit 1 (white). In "rgba" and "grey-alpha", pixels with alpha 0
    // keep their full colour, so alpha is dropped without blending. In "grey16", 0x8080 becomes
    // 128.
    const struct {
        const char* name;
        PngSpec spec;
        std::vector<std::vector<png_byte>> rows;
        Colour topLeft, topRight, bottomRight;
    } cases[] = {
        {"palette-trns", {PNG_COLOR_TYPE_PALETTE, 8, false, {{255, 0, 0}, {0, 0, 255}}, {0, 255}}, {{0, 1}, {1, 0}},
         MakeColour(255, 0, 0), MakeColour(0, 0, 255), MakeColour(255, 0, 0)},
        {"grey1", {PNG_COLOR_TYPE_GRAY, 1}, {{0x40}, {0x80}}, MakeColour(0, 0, 0), MakeColour(255, 255, 255),
         MakeColour(0, 0, 0)},
        {"grey16", {PNG_COLOR_TYPE_GRAY, 16}, {{0xFF, 0xFF, 0x80, 0x80}, {0, 0, 0, 0}}, MakeColour(255, 255, 255),
         MakeColour(128, 128, 128), MakeColour(0, 0, 0)},
        {"grey-alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8}, {{10, 0, 20, 255}, {30, 128, 40, 0}}, MakeColour(10, 10, 10),
         MakeColour(20, 20, 20), MakeColour(40, 40, 40)},
        {"rgba", {PNG_COLOR_TYPE_RGB_ALPHA, 8}, {{1, 2, 3, 0, 4, 5, 6, 255}, {7, 8, 9, 1, 10, 11, 12, 2}},
         MakeColour(1, 2, 3), MakeColour(4, 5, 6), MakeColour(10, 11, 12)},
        {"rgb16", {PNG_COLOR_TYPE_RGB, 16}, {{0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0}, std::vector<png_byte>(12)},
         MakeColour(255, 0, 0), MakeColour(0, 255, 0), MakeColour(0, 0, 0)},
        {"interlaced", {PNG_COLOR_TYPE_RGB, 8, true}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}, MakeColour(1, 2, 3),
         MakeColour(4, 5, 6), MakeColour(10, 11, 12)},
    };
    for (const auto& c : cases) {
        const std::string path = folder.file(std::string(c.name) + ".png");
        WritePng(path, c.spec, c.rows);
        std::unique_ptr<Bitmap> bitmap;
        ASSERT_TRUE(LoadPngImage(path, bitmap)) << c.name;
        // Only the top-left, top-right and bottom-right pixels are compared; pixelColour takes x
        // first, then y.
        EXPECT_EQ(bitmap->format(), tPixelFormat::pf24bit) << c.name;
        EXPECT_EQ(bitmap->pixelColour(0, 0), c.topLeft) << c.name;
        EXPECT_EQ(bitmap->pixelColour(1, 0), c.topRight) << c.name;
        EXPECT_EQ(bitmap->pixelColour(1, 1), c.bottomRight) << c.name;
    }
}
