/*
 * Tests how file names select an image format and how LoadMapImage reads map files. The name rules
 * are GraphicFormatOf, IsBmpFileName and FileExtension, with PixelFormatOfIndex for the pixel
 * format choice. The loading tests cover which names reach a reader, the single-map flag that
 * turns 24-bit BMPs into 8-bit halftone, TIFF colour and row order, and the empty bitmap left
 * after a failure. The LoadMapImageTest fixture gives each test a fresh temporary folder and a 6 x
 * 4 pattern picture.
 */
#include "imaging/BmpFile.h"
#include "imaging/HalftonePalette.h"
#include "imaging/ImageFiles.h"
#include "imaging/JpegFile.h"
#include "imaging/PngFile.h"
#include "imaging/TiffFile.h"
#include "platform/KorvathError.h"

#include "imaging/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tiffio.h>

TEST(ImageFiles, GraphicFormatByLastThreeCharacters)
{
    using enum tGraphicFormat;
    const struct {
        const char* name;
        tGraphicFormat format;
    } cases[] = {
        {"a.BMP", Bmp}, {"  b.tif  ", Tif}, {"x.jpeg", AllFiles}, {"ab", AllFiles}, {"map.png", Png}, {"c.jpg", Jpg},
        {"x.tiff", AllFiles}, {"", AllFiles}, {"   ", AllFiles}, {"jpg", Jpg}, {"folder.png/readme", AllFiles},
    };
    // The match ignores case and surrounding blanks and uses only the last three characters. So
    // "x.jpeg" ends in "peg" and "x.tiff" in "iff", neither is known, while the bare name "jpg"
    // counts as Jpg.
    for (const auto& c : cases)
        EXPECT_EQ(GraphicFormatOf(c.name), c.format) << '"' << c.name << '"';
}

TEST(ImageFiles, IsBmpFileNameAndPixelFormatIndex)
{
    EXPECT_TRUE(IsBmpFileName("a.bmp"));
    EXPECT_TRUE(IsBmpFileName("A.BMP"));
    // A name that is only ".bmp" is refused. "tile.bmp.jpg" is accepted, so an inner ".bmp" counts
    // as well as the final extension.
    EXPECT_FALSE(IsBmpFileName(".bmp"));
    EXPECT_TRUE(IsBmpFileName("tile.bmp.jpg"));
    EXPECT_FALSE(IsBmpFileName("tile.jpg"));

    EXPECT_EQ(PixelFormatOfIndex(0), tPixelFormat::pf8bit);
    EXPECT_EQ(PixelFormatOfIndex(1), tPixelFormat::pf16bit);
    EXPECT_EQ(PixelFormatOfIndex(2), tPixelFormat::pf24bit);
    // Only indices 0 to 2 select a format; 3, -1 and any other value fall back to 8-bit.
    EXPECT_EQ(PixelFormatOfIndex(3), tPixelFormat::pf8bit);
    EXPECT_EQ(PixelFormatOfIndex(-1), tPixelFormat::pf8bit);
}

TEST(ImageFiles, ExtensionComesFromTheFileNameOnly)
{
    // The dot in the folder name is ignored, and the extension keeps its case.
    EXPECT_EQ(FileExtension("/maps.old/tile.png"), "png");
    EXPECT_EQ(FileExtension("/maps.old/tile"), "");
    EXPECT_EQ(FileExtension("tile.bmp.JPG"), "JPG");
    EXPECT_EQ(FileExtension("noext"), "");
}

class LoadMapImageTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    // Both fields are rebuilt for each test, so no files or pixels carry over between tests.
    Bitmap picture = PatternBitmap(6, 4);
};

TEST_F(LoadMapImageTest, ExtensionRulesDecideTheReader)
{
    // Copies of one JPEG give the same bytes under names that differ only in extension, so the
    // name alone decides whether they load.
    SaveJpegImage(folder.file("TILE.JPG"), picture, 90);
    std::filesystem::copy_file(folder.file("TILE.JPG"), folder.file("tile.Jpg"));
    std::filesystem::copy_file(folder.file("TILE.JPG"), folder.file("tile.jpeg"));
    SaveTiffImage(folder.file("tile.tiff"), picture);
    std::filesystem::create_directory(folder.file("maps.old"));
    SavePngImage(folder.file("maps.old/tile.png"), picture, 50);
    std::filesystem::copy_file(folder.file("maps.old/tile.png"), folder.file("maps.old/tile"));

    const struct {
        const char* name;
        bool loads;
    } cases[] = {
        {"TILE.JPG", true}, {"tile.Jpg", true}, {"tile.jpeg", false}, {"tile.tiff", false},
        {"maps.old/tile.png", true}, {"maps.old/tile", false},
    };
    // The four-letter extensions and the file with no extension are not read, even though their
    // content is a valid image.
    for (const auto& c : cases) {
        std::unique_ptr<Bitmap> bitmap = std::make_unique<Bitmap>(picture);
        // LoadMapImage returns true even for names it does not read. The bitmap starts as a copy
        // of picture, so a size of 0 x 0 shows it was cleared rather than left alone.
        EXPECT_TRUE(LoadMapImage(folder.file(c.name), bitmap, false)) << c.name;
        ASSERT_TRUE(bitmap) << c.name;
        EXPECT_EQ(bitmap->width(), c.loads ? 6 : 0) << c.name;
        EXPECT_EQ(bitmap->height(), c.loads ? 4 : 0) << c.name;
    }
}

TEST_F(LoadMapImageTest, TwentyFourBitBmpFollowsTheSingleMapSetting)
{
    SaveBmpImage(folder.file("t.bmp"), picture);
    std::unique_ptr<Bitmap> bitmap;
    // With the single-map flag set, a 24-bit BMP comes back as 8-bit with the halftone palette.
    LoadMapImage(folder.file("t.bmp"), bitmap, true);
    ASSERT_EQ(bitmap->format(), tPixelFormat::pf8bit);
    EXPECT_EQ(bitmap->palette(), HalftonePalette());
    const Colour c = picture.pixelColour(5, 3);
    // The bottom-right pixel holds the nearest halftone index to its original colour.
    EXPECT_EQ(bitmap->row(3)[5], NearestHalftoneIndex(RedOf(c), GreenOf(c), BlueOf(c)));

    LoadMapImage(folder.file("t.bmp"), bitmap, false);
    EXPECT_EQ(bitmap->format(), tPixelFormat::pf24bit);
    EXPECT_TRUE(SamePixels(*bitmap, picture));
}

TEST_F(LoadMapImageTest, EightBitBmpKeepsItsOwnPaletteAndIndices)
{
    // An 8-bit BMP keeps its own palette and indices even with the flag set; it is not remapped to
    // halftone.
    Bitmap own(3, 2, tPixelFormat::pf8bit);
    Palette palette{};
    palette[0] = {1, 2, 3};
    palette[1] = {200, 100, 50};
    palette[2] = {7, 8, 9};
    own.setPalette(palette);
    own.row(0)[1] = 1;
    own.row(1)[2] = 2;
    SaveBmpImage(folder.file("own.bmp"), own);

    std::unique_ptr<Bitmap> bitmap;
    LoadMapImage(folder.file("own.bmp"), bitmap, true);
    EXPECT_EQ(bitmap->format(), tPixelFormat::pf8bit);
    EXPECT_EQ(bitmap->palette()[1], (PaletteColour{200, 100, 50}));
    EXPECT_EQ(bitmap->row(0)[1], 1);
    EXPECT_EQ(bitmap->row(1)[2], 2);
}

TEST_F(LoadMapImageTest, TiffPureRedIsRedAndTheFirstRowIsOnTop)
{
    const std::string path = folder.file("red.tif");
    // The file is written directly with libtiff rather than SaveTiffImage, so the reader is tested
    // against an independent writer. It has a red top-left pixel and a blue bottom row.
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 2);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 2);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    std::uint8_t top[6] = {255, 0, 0, 0, 0, 0}, bottom[6] = {0, 0, 255, 0, 0, 255};
    TIFFWriteScanline(tif, top, 0, 0);
    TIFFWriteScanline(tif, bottom, 1, 0);
    TIFFClose(tif);

    std::unique_ptr<Bitmap> raw;
    ASSERT_TRUE(LoadTiffImage(path, raw));
    // LoadTiffImage returns 32-bit pixels with blue in byte 0 and red in byte 2.
    ASSERT_EQ(raw->format(), tPixelFormat::pf32bit);
    EXPECT_EQ(raw->row(0)[2], 255); // red byte
    EXPECT_EQ(raw->row(0)[0], 0);   // blue byte
    // Row 1 holds the blue bottom row, so the first scanline written stays on top.
    EXPECT_EQ(raw->row(1)[0], 255);

    std::unique_ptr<Bitmap> map;
    LoadMapImage(path, map, false);
    EXPECT_EQ(map->pixelColour(0, 0), MakeColour(255, 0, 0));
    EXPECT_EQ(map->pixelColour(1, 1), MakeColour(0, 0, 255));
}

TEST_F(LoadMapImageTest, UnreadableFileThrowsAndLeavesAnEmptyBitmap)
{
    WriteBytes(folder.file("bad.png"), {'n', 'o', 't', ' ', 'p', 'n', 'g', '!', '!'});
    // These eight bytes start like a TIFF header but hold no image.
    WriteBytes(folder.file("bad.tif"), {'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x0F});
    for (const char* name : {"bad.png", "bad.tif", "missing.jpg"}) {
        std::unique_ptr<Bitmap> bitmap = std::make_unique<Bitmap>(picture);
        try {
            LoadMapImage(folder.file(name), bitmap, true);
            ADD_FAILURE() << name << " loaded";
        } catch (const KorvathError& e) {
            // Each error message must name the file that failed.
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
        ASSERT_TRUE(bitmap);
        // After a failure the pointer stays set, but the bitmap it holds is empty.
        EXPECT_TRUE(bitmap->empty()) << name;
    }
}
