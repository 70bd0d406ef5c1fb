#include "imaging/BmpFile.h"
#include "imaging/ImageFiles.h"
#include "imaging/ImageSizeLimit.h"
#include "imaging/JpegFile.h"
#include "imaging/PngFile.h"
#include "imaging/TiffFile.h"
#include "platform/KorvathError.h"

#include "imaging/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <zlib.h>

namespace {

void Put16(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x)
{
    v[at] = static_cast<std::uint8_t>(x);
    v[at + 1] = static_cast<std::uint8_t>(x >> 8);
}
void Put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x)
{
    Put16(v, at, x & 0xFFFF);
    Put16(v, at + 2, x >> 16);
}

// A BMP file with a 40-byte header; `extra` (masks, palette) follows the header, then `pixels`.
std::vector<std::uint8_t> MakeBmp(std::int32_t width, std::int32_t height, int bitCount, std::uint32_t compression,
                                  const std::vector<std::uint8_t>& extra, const std::vector<std::uint8_t>& pixels,
                                  std::uint32_t colours = 0)
{
    std::vector<std::uint8_t> v;
    v.reserve(54 + extra.size() + pixels.size());
    v.resize(54);
    v[0] = 'B';
    v[1] = 'M';
    Put32(v, 2, static_cast<std::uint32_t>(54 + extra.size() + pixels.size()));
    Put32(v, 10, static_cast<std::uint32_t>(54 + extra.size()));
    Put32(v, 14, 40);
    Put32(v, 18, static_cast<std::uint32_t>(width));
    Put32(v, 22, static_cast<std::uint32_t>(height));
    Put16(v, 26, 1);
    Put16(v, 28, static_cast<std::uint32_t>(bitCount));
    Put32(v, 30, compression);
    Put32(v, 46, colours);
    v.insert(v.end(), extra.begin(), extra.end());
    v.insert(v.end(), pixels.begin(), pixels.end());
    return v;
}

std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> bytes, std::size_t keep)
{
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

// A PNG whose header claims width x height, with a valid checksum so libpng accepts the header.
std::vector<std::uint8_t> PngClaiming(std::vector<std::uint8_t> png, std::uint32_t width, std::uint32_t height)
{
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    const auto crc = static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17));
    for (int i = 0; i < 4; ++i)
        png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return png;
}

std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, std::size_t at, std::vector<std::uint8_t> with)
{
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

} // namespace

// Files of every type that must give a clear error naming the file, never a crash or a silent
// success. Run under AddressSanitizer, this table also proves that no reader touches memory outside
// its buffers.
TEST(MalformedImages, GiveAClearErrorNamingTheFile)
{
    TemporaryFolder folder;
    const Bitmap picture = PatternBitmap(64, 40);
    SaveJpegImage(folder.file("good.jpg"), picture, 90);
    SavePngImage(folder.file("good.png"), picture, 50);
    SaveTiffImage(folder.file("good.tif"), picture);
    SaveBmpImage(folder.file("good.bmp"), picture);
    const auto jpeg = ReadBytes(folder.file("good.jpg"));
    const auto png = ReadBytes(folder.file("good.png"));
    const auto tiff = ReadBytes(folder.file("good.tif"));
    const auto bmp = ReadBytes(folder.file("good.bmp"));

    // JPEG start-of-frame: height and width follow FF C0/C2 length(2) precision(1).
    std::size_t sof = 0;
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC1 || jpeg[i + 1] == 0xC2)) {
            sof = i;
            break;
        }
    ASSERT_NE(sof, 0u);

    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* expected; // part of the message
    } cases[] = {
        {"zero.bmp", {}, "is not a BMP image"},
        {"zero.jpg", {}, "could not be read"},
        {"zero.png", {}, "is not a PNG image"},
        {"zero.tif", {}, "could not be read"},
        {"magic.bmp", Patched(bmp, 0, {'X', 'X'}), "is not a BMP image"},
        {"magic.jpg", png, "could not be read"},
        {"magic.png", jpeg, "is not a PNG image"},
        {"magic.tif", bmp, "could not be read"},
        {"header.bmp", Truncated(bmp, 30), "truncated"},
        {"pixels.bmp", Truncated(bmp, bmp.size() / 2), "truncated"},
        {"header.jpg", Truncated(jpeg, 20), "could not be read"},
        {"header.png", Truncated(png, 20), "could not be read"},
        {"pixels.png", Truncated(png, png.size() / 2), "could not be read"},
        {"header.tif", Truncated(tiff, 6), "could not be read"},
        {"pixels.tif", Truncated(tiff, tiff.size() / 2), "could not be read"},
        // 2^31 - 1 square pixels claimed by a few hundred bytes.
        {"absurd.bmp", MakeBmp(0x7FFFFFF, 0x7FFFFFFF, 24, 0, {}, std::vector<std::uint8_t>(12)), "truncated"},
        {"negative.bmp", MakeBmp(-5, 5, 24, 0, {}, std::vector<std::uint8_t>(100)), "invalid size"},
        {"minheight.bmp", MakeBmp(4, INT32_MIN, 24, 0, {}, std::vector<std::uint8_t>(100)), "truncated"},
        {"absurd.jpg", Patched(jpeg, sof + 5, {0xFF, 0xD0, 0xFF, 0xD0}), "claims 65488 x 65488 pixels"},
        {"absurd.png", PngClaiming(png, 999999, 999999), "claims 999999 x 999999 pixels"},
        {"crc.png", Patched(png, 16, {0x00, 0x0F, 0x42, 0x3F}), "could not be read"},
        {"palette.bmp", MakeBmp(2, 2, 8, 0, {}, std::vector<std::uint8_t>(8), 300), "palette colours"},
        {"rle.bmp", MakeBmp(2, -2, 8, 1, std::vector<std::uint8_t>(1024), {0, 1}), "run-length"},
        {"rle4.bmp", MakeBmp(2, 2, 8, 2, std::vector<std::uint8_t>(1024), {0, 1}), "run-length"},
        {"bits.bmp", MakeBmp(2, 2, 7, 0, {}, std::vector<std::uint8_t>(16)), "bit count of 7"},
        {"mask.bmp", MakeBmp(2, 2, 16, 3, {0x0F, 0xF0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, std::vector<std::uint8_t>(8)),
         "bit field mask"},
    };
    for (const auto& c : cases) {
        const std::string path = folder.file(c.name);
        WriteBytes(path, c.bytes);
        std::unique_ptr<Bitmap> bitmap;
        try {
            LoadMapImage(path, bitmap, true);
            ADD_FAILURE() << c.name << " loaded as " << bitmap->width() << " x " << bitmap->height();
        } catch (const KorvathError& e) {
            // The key text joins words with underscores; the shown text has blanks.
            std::string shown = e.what();
            std::replace(shown.begin(), shown.end(), '_', ' ');
            EXPECT_NE(shown.find(c.expected), std::string::npos) << c.name << ": " << shown;
            EXPECT_NE(shown.find(path), std::string::npos) << c.name << ": " << shown;
        }
        ASSERT_TRUE(bitmap) << c.name;
        EXPECT_TRUE(bitmap->empty()) << c.name;
    }
}

// libjpeg only warns about a cut-off or corrupt file and pads what it cannot decode with grey; such a
// map would join with a flat block in it, so those are errors. Other warnings leave the picture whole
// and are reported beside it.
TEST(MalformedImages, DamagedJpegIsAnErrorOtherWarningsAreReported)
{
    TemporaryFolder folder;
    SaveJpegImage(folder.file("full.jpg"), PatternBitmap(256, 256), 90);
    const auto full = ReadBytes(folder.file("full.jpg"));
    std::vector<std::uint8_t> corrupt = full;
    for (std::size_t i = full.size() / 2; i < full.size() / 2 + 64; ++i)
        corrupt[i] = static_cast<std::uint8_t>(i * 151 % 251);
    // Bytes between the APP0 segment and the next marker are skipped with a warning.
    std::vector<std::uint8_t> extraneous = full;
    const std::size_t afterApp0 = 4 + (std::size_t{full[4]} << 8 | full[5]);
    extraneous.insert(extraneous.begin() + static_cast<std::ptrdiff_t>(afterApp0), {1, 2, 3});

    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;   // part of the error, or null when the file loads
        const char* warning; // part of the one warning reported, or null for none
    } cases[] = {
        {"cut.jpg", Truncated(full, full.size() * 6 / 10), "Premature end of JPEG file", nullptr},
        {"corrupt.jpg", corrupt, "Corrupt JPEG data", nullptr},
        {"extraneous.jpg", extraneous, nullptr, "3 extraneous bytes before marker"},
        // Every row is there, only the end marker is missing: the picture is whole.
        {"noend.jpg", Truncated(full, full.size() - 2), nullptr, "Premature end of JPEG file"},
        {"whole.jpg", full, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        WriteBytes(path, c.bytes);
        std::unique_ptr<Bitmap> bitmap;
        std::vector<std::string> warnings;
        try {
            LoadMapImage(path, bitmap, false, &warnings);
            EXPECT_EQ(c.error, nullptr) << "loaded";
            EXPECT_EQ(bitmap->height(), 256);
        } catch (const KorvathError& e) {
            ASSERT_NE(c.error, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_TRUE(bitmap->empty());
        }
        if (!c.warning) {
            EXPECT_TRUE(warnings.empty()) << warnings.front();
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(path), std::string::npos) << warnings[0];
    }
}

// A header may claim any size; the readers refuse, before they allocate, what passes the program's
// limit of 10^9 pixels or a side of 2^29 (width and height alike), naming the file and the size.
TEST(MalformedImages, SizeBeyondTheLimitsIsRefusedBeforeAllocating)
{
    TemporaryFolder folder;
    // Run-length data may legally end at once and leave the rest blank, so a 1 KB file can claim
    // 40000 x 30000 pixels; it used to cost 1.2 GB and half a minute of stitching.
    std::vector<std::uint8_t> rle(1000, 0);
    rle[0] = 200; // a run, then the end mark
    rle[1] = 3;
    rle[3] = 1;
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* expected;
    } cases[] = {
        {"rle.bmp", MakeBmp(40000, 30000, 8, 1, std::vector<std::uint8_t>(1024), rle), "40000 x 30000 pixels is too large"},
        {"wide.bmp", MakeBmp(0x20000000, 1, 8, 1, std::vector<std::uint8_t>(1024), rle), "invalid size of 536870912 x 1"},
        {"high.bmp", MakeBmp(1, 0x20000000, 8, 1, std::vector<std::uint8_t>(1024), rle), "invalid size of 1 x 536870912"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        WriteBytes(path, c.bytes);
        std::unique_ptr<Bitmap> bitmap;
        try {
            LoadMapImage(path, bitmap, true);
            ADD_FAILURE() << "loaded as " << bitmap->width() << " x " << bitmap->height();
        } catch (const KorvathError& e) {
            std::string shown = e.what();
            std::replace(shown.begin(), shown.end(), '_', ' ');
            EXPECT_NE(shown.find(c.expected), std::string::npos) << shown;
            EXPECT_NE(shown.find(path), std::string::npos) << shown;
        }
    }
    // Within the limits a picture still has to fit in the memory at hand.
    EXPECT_NO_THROW(CheckImageSize("m.bmp", 30000, 30000, 3, std::uint64_t{3} << 30));
    try {
        CheckImageSize("m.bmp", 30000, 30000, 3, std::uint64_t{2} << 30);
        ADD_FAILURE() << "2.7 GB fit in 2 GB";
    } catch (const KorvathError& e) {
        EXPECT_EQ(std::string(e.what()), "Map m.bmp of 30000 x 30000 pixels needs 2575 MB of memory, only 2048 MB are available");
    }
    EXPECT_NO_THROW(CheckImageSize("m.bmp", 30000, 30000, 3, 0)); // memory unknown
}

// The BMP variants in use beyond what our writer produces.
TEST(BmpVariants, DecodeToTheSameColours)
{
    TemporaryFolder folder;
    const std::vector<std::uint8_t> twoColours = {0, 0, 0, 0, /*index 1*/ 0x40, 0x80, 0xC0, 0};
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        tPixelFormat format;
        Colour topLeft, topRight, bottomLeft;
    } cases[] = {
        // 3 x 2, 1 bit, bottom-up: bottom row "1 0 0", top row "0 1 1".
        {"one.bmp", MakeBmp(3, 2, 1, 0, twoColours, {0x80, 0, 0, 0, 0x60, 0, 0, 0}), tPixelFormat::pf8bit,
         MakeColour(0, 0, 0), MakeColour(0xC0, 0x80, 0x40), MakeColour(0xC0, 0x80, 0x40)},
        // 3 x 2, 4 bit with two palette entries, top-down.
        {"four.bmp", MakeBmp(3, -2, 4, 0, twoColours, {0x01, 0x10, 0, 0, 0x10, 0x00, 0, 0}, 2), tPixelFormat::pf8bit,
         MakeColour(0, 0, 0), MakeColour(0xC0, 0x80, 0x40), MakeColour(0xC0, 0x80, 0x40)},
        // 2 x 2, 16 bit 5-5-5 (the default without bit fields), bottom-up: white, black / red, blue.
        {"555.bmp", MakeBmp(2, 2, 16, 0, {}, {0x00, 0x7C, 0x1F, 0x00, 0xFF, 0x7F, 0x00, 0x00}), tPixelFormat::pf16bit,
         MakeColour(255, 255, 255), MakeColour(0, 0, 0), MakeColour(255, 0, 0)},
        // 2 x 1, 16 bit with 5-6-5 bit fields: green, blue.
        {"565.bmp", MakeBmp(2, 1, 16, 3, {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}, {0xE0, 0x07, 0x1F, 0x00}),
         tPixelFormat::pf16bit, MakeColour(0, 255, 0), MakeColour(0, 0, 255), MakeColour(0, 255, 0)},
        // 2 x 1, 32 bit BGRA, alpha ignored.
        {"32.bmp", MakeBmp(2, 1, 32, 0, {}, {1, 2, 3, 0, 4, 5, 6, 9}), tPixelFormat::pf24bit, MakeColour(3, 2, 1),
         MakeColour(6, 5, 4), MakeColour(3, 2, 1)},
    };
    for (const auto& c : cases) {
        WriteBytes(folder.file(c.name), c.bytes);
        const Bitmap b = LoadBmpImage(folder.file(c.name));
        EXPECT_EQ(b.format(), c.format) << c.name;
        EXPECT_EQ(b.pixelColour(0, 0), c.topLeft) << c.name;
        EXPECT_EQ(b.pixelColour(1, 0), c.topRight) << c.name;
        EXPECT_EQ(b.pixelColour(0, b.height() - 1), c.bottomLeft) << c.name;
    }
}

// Run-length BMPs as paint programs write them: runs, absolute stretches padded to a whole word, line
// ends, deltas and the end mark; rows from the bottom. Skipped pixels read as index 0.
TEST(BmpRunLength, EightAndFourBitsDecodeEveryKindOfStep)
{
    TemporaryFolder folder;
    const std::vector<std::uint8_t> palette(64); // 16 entries of 4 bytes
    const struct {
        const char* name;
        int bits;
        std::vector<std::uint8_t> data;
        std::vector<std::vector<int>> rows; // top row first
    } cases[] = {
        {"rle8.bmp", 8,
         {3, 7,                 // bottom row: 7 7 7
          0, 3, 1, 2, 3, 0,     // then 1 2 3 (absolute, padded)
          0, 0,                 // end of line
          0, 2, 2, 1,           // delta: 2 right, 1 up, to the top row's third pixel
          2, 9,                 // 9 9
          5, 8,                 // 8 8, and three more cut off at the right edge
          0, 1},
         {{0, 0, 9, 9, 8, 8}, {0, 0, 0, 0, 0, 0}, {7, 7, 7, 1, 2, 3}}},
        {"rle4.bmp", 4,
         {5, 0x12,              // 1 2 1 2 1
          0, 3, 0x34, 0x50,     // 3 4 5 (absolute: 2 bytes, already a word)
          0, 0, 4, 0xAB, 0, 1}, // end of line, then A B A B, end of picture
         {{0, 0, 0, 0, 0, 0}, {10, 11, 10, 11, 0, 0}, {1, 2, 1, 2, 1, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        WriteBytes(path, MakeBmp(6, 3, c.bits, c.bits == 8 ? 1 : 2, palette, c.data, 16));
        const Bitmap bitmap = LoadBmpImage(path);
        ASSERT_EQ(bitmap.format(), tPixelFormat::pf8bit);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(bitmap.row(y)[x], c.rows[static_cast<size_t>(y)][static_cast<size_t>(x)]) << x << "," << y;
    }
}
