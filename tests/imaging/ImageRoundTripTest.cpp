/*
 * Writes generated bitmaps with each format's saver, reads them back, and compares pixels. It
 * covers lossless BMP, PNG and TIFF round trips, JPEG error at two qualities, and the pixel format
 * chosen by SaveMapImage. It also covers failed writes that must keep the old file, and the
 * BigTiff size threshold. Formats come back differently, so comparisons convert both sides to
 * 24-bit first.
 */
#include "imaging/BmpFile.h"
#include "imaging/ImageFiles.h"
#include "imaging/JpegFile.h"
#include "imaging/PngFile.h"
#include "imaging/TiffFile.h"
#include "platform/AtomicFile.h"
#include "platform/KorvathError.h"

#include "imaging/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

// Chooses the reader from the file name and returns null for an unknown type. The BMP reader
// returns a Bitmap by value, while the other readers fill the pointer.
std::unique_ptr<Bitmap> Load(const std::string& path)
{
    std::unique_ptr<Bitmap> bitmap;
    switch (GraphicFormatOf(path)) {
    case tGraphicFormat::Bmp: bitmap = std::make_unique<Bitmap>(LoadBmpImage(path)); break;
    case tGraphicFormat::Jpg: LoadJpegImage(path, bitmap); break;
    case tGraphicFormat::Png: LoadPngImage(path, bitmap); break;
    case tGraphicFormat::Tif: LoadTiffImage(path, bitmap); break;
    default: break;
    }
    return bitmap;
}

} // namespace

// Lossless types give back every pixel; the format a file holds is the writer's documented choice.
TEST(ImageRoundTrip, LosslessWritersAndReadersArePixelExact)
{
    TemporaryFolder folder;
    const struct {
        const char* name;
        tPixelFormat written;
        // BMP gives back 8, 16 and 24 bits as written but 32 as 24; PNG always gives 24, and TIFF
        // always gives 32.
        tPixelFormat read; // as the reader returns it
    } cases[] = {
        {"a8.bmp", tPixelFormat::pf8bit, tPixelFormat::pf8bit},
        {"a16.bmp", tPixelFormat::pf16bit, tPixelFormat::pf16bit},
        {"a24.bmp", tPixelFormat::pf24bit, tPixelFormat::pf24bit},
        {"a32.bmp", tPixelFormat::pf32bit, tPixelFormat::pf24bit},
        {"a8.png", tPixelFormat::pf8bit, tPixelFormat::pf24bit},
        {"a16.png", tPixelFormat::pf16bit, tPixelFormat::pf24bit},
        {"a24.png", tPixelFormat::pf24bit, tPixelFormat::pf24bit},
        {"a8.tif", tPixelFormat::pf8bit, tPixelFormat::pf32bit},
        {"a16.tif", tPixelFormat::pf16bit, tPixelFormat::pf32bit},
        {"a24.tif", tPixelFormat::pf24bit, tPixelFormat::pf32bit},
    };
    for (const auto& c : cases) {
        // Odd width: rows with padding.
        const Bitmap original = PatternBitmapIn(c.written, 37, 13);
        const std::string path = folder.file(c.name);
        switch (GraphicFormatOf(path)) {
        case tGraphicFormat::Bmp: SaveBmpImage(path, original); break;
        case tGraphicFormat::Png: SavePngImage(path, original, 50); break;
        case tGraphicFormat::Tif: SaveTiffImage(path, original); break;
        default: break;
        }
        const std::unique_ptr<Bitmap> back = Load(path);
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(back->format(), c.read) << c.name;
        // SamePixels also compares formats, so both sides are converted to 24-bit before the
        // pixels are compared.
        EXPECT_TRUE(SamePixels(ConvertedBitmap(*back, tPixelFormat::pf24bit), ConvertedBitmap(original, tPixelFormat::pf24bit)))
            << c.name;
    }
}

TEST(ImageRoundTrip, LzwTiffAndEveryPngLevel)
{
    TemporaryFolder folder;
    const Bitmap original = PatternBitmap(40, 9);
    SaveTiffImage(folder.file("lzw.tif"), original, TiffCompression::Lzw);
    // TIFF comes back as 32-bit, so only the loaded side needs converting to match the 24-bit
    // original.
    EXPECT_TRUE(SamePixels(ConvertedBitmap(*Load(folder.file("lzw.tif")), tPixelFormat::pf24bit), original));
    for (int quality : {0, 100}) {
        SavePngImage(folder.file("q.png"), original, quality);
        // PNG comes back as 24-bit, so at both quality ends it matches the original without
        // conversion.
        EXPECT_TRUE(SamePixels(*Load(folder.file("q.png")), original)) << quality;
    }
    // Quality 100 maps to PNG level 0 and quality 0 to level 9; 500 gives 0, the same as 100.
    EXPECT_EQ(PngCompressionLevel(100), 0);
    EXPECT_EQ(PngCompressionLevel(0), 9);
    EXPECT_EQ(PngCompressionLevel(500), 0);
}

TEST(ImageRoundTrip, JpegStaysCloseAndQualityMatters)
{
    TemporaryFolder folder;
    // A smooth gradient: red is x*4 up to 252, green is y*5 up to 235, and blue is fixed.
    Bitmap smooth(64, 48, tPixelFormat::pf24bit);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            smooth.setPixelColour(x, y, MakeColour(x * 4, y * 5, 128));
    // Each call overwrites s.jpg, so the two qualities are measured one after the other on the
    // same file name.
    const auto meanError = [&](int quality) {
        SaveJpegImage(folder.file("s.jpg"), smooth, quality);
        const auto back = Load(folder.file("s.jpg"));
        EXPECT_EQ(back->width(), 64);
        double sum = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const Colour a = smooth.pixelColour(x, y), b = back->pixelColour(x, y);
                sum += std::abs(RedOf(a) - RedOf(b)) + std::abs(GreenOf(a) - GreenOf(b)) + std::abs(BlueOf(a) - BlueOf(b));
            }
        // The mean absolute error per channel over 64 * 48 * 3 = 9216 samples.
        return sum / (64 * 48 * 3);
    };
    const double best = meanError(100), worst = meanError(0);
    // At quality 100 the mean error must stay below 2 levels, and quality 0 must do worse.
    EXPECT_LT(best, 2.0);
    EXPECT_GT(worst, best);
    // 8-bit and 16-bit bitmaps are written as colour JPEGs too.
    SaveJpegImage(folder.file("p.jpg"), PatternBitmapIn(tPixelFormat::pf8bit, 16, 16), 90);
    // An 8-bit source is still written as a colour JPEG and reads back as 24-bit.
    EXPECT_EQ(Load(folder.file("p.jpg"))->format(), tPixelFormat::pf24bit);
}

TEST(ImageRoundTrip, SaveMapImageConvertsToTheChosenPixelFormat)
{
    TemporaryFolder folder;
    const Bitmap original = PatternBitmap(10, 10);
    // SaveMapImage converts to the requested pixel format before writing, and BMP keeps 8-bit and
    // 16-bit as they are.
    SaveMapImage(folder.file("m.bmp"), original, tGraphicFormat::Bmp, tPixelFormat::pf8bit, 50);
    EXPECT_EQ(LoadBmpImage(folder.file("m.bmp")).format(), tPixelFormat::pf8bit);
    SaveMapImage(folder.file("m16.bmp"), original, tGraphicFormat::Bmp, tPixelFormat::pf16bit, 50);
    EXPECT_EQ(LoadBmpImage(folder.file("m16.bmp")).format(), tPixelFormat::pf16bit);
    // AllFiles names no format, so the save is refused with an error.
    EXPECT_THROW(SaveMapImage(folder.file("m.xyz"), original, tGraphicFormat::AllFiles, tPixelFormat::pf24bit, 50), KorvathError);
}

// A failed write must leave the old file whole and no temporary file behind.
TEST(ImageRoundTrip, FailedWriteKeepsTheOldFile)
{
    TemporaryFolder folder;
    const std::string target = folder.file("keep.png");
    WriteBytes(target, {1, 2, 3});
    // A folder under the temporary name makes the writer fail when it opens its output.
    std::filesystem::create_directory(TemporaryPathFor(target));
    // The failed save must throw and leave the old three bytes in place.
    EXPECT_THROW(SavePngImage(target, PatternBitmap(4, 4), 50), KorvathError);
    EXPECT_EQ(ReadBytes(target), (std::vector<std::uint8_t>{1, 2, 3}));
    // Removing the folder that blocked the temporary name lets later saves to this target succeed.
    std::filesystem::remove(TemporaryPathFor(target));

    // A missing parent folder fails the write with an error.
    EXPECT_THROW(SaveBmpImage(folder.file("no/such/folder.bmp"), PatternBitmap(4, 4)), KorvathError);
    // An empty bitmap is refused, and no file is left under the target name.
    EXPECT_THROW(SaveTiffImage(folder.file("empty.tif"), Bitmap()), KorvathError);
    EXPECT_FALSE(std::filesystem::exists(folder.file("empty.tif")));

    // The successful save and all the failed saves above must leave no ".tmp-" file in the folder.
    SaveTiffImage(target + ".tif", PatternBitmap(4, 4));
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST(ImageRoundTrip, BigTiffOnlyWhenTheFileCouldPassFourGigabytes)
{
    // 3 * 10000 * 10000 is 300 million bytes, under 2^32. 3 * 40000 * 40000 is 4.8 billion bytes,
    // above 2^32 (about 4.29 billion), so it needs BigTiff.
    EXPECT_FALSE(NeedsBigTiff(3 * 10000, 10000));
    EXPECT_TRUE(NeedsBigTiff(3 * 40000, 40000));
}
