/*
 * Reads and writes BMP images. LoadBmpImage opens the file, and ReadLayout parses the file header,
 * the info header, any separate bit-field masks and the colour table, checking them against the
 * file size and the image size limit. The pixel data is then decoded in one of two ways:
 * run-length data as a whole by DecodeRunLength, or uncompressed data row by row, read straight
 * into the bitmap when the row layouts match and through DecodeRow otherwise. SaveBmpImage writes
 * a 40-byte info header followed by the colour table or 5-6-5 masks and the rows bottom-up, and
 * commits the output only after the last row.
 */
#include "imaging/BmpFile.h"

#include "imaging/ImageFileIo.h"
#include "imaging/ImageSizeLimit.h"
#include "imaging/PixelConversion.h"
#include "platform/AtomicFile.h"
#include "platform/KorvathError.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

// Compression codes as stored in the info header. The alpha variant only changes how many mask
// bytes follow a short header; its alpha mask is never used.
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6;
// 'B', 'M', the file size, reserved bytes, and the pixel data offset at byte 10.
constexpr std::size_t kFileHeaderSize = 14;

// Little-endian reads: the bytes 0x34 0x12 give 0x1234.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
// Writes the low 16 bits little-endian; Put32 writes two such halves, low half first.
void Put16(std::uint8_t* p, std::uint32_t v) { p[0] = static_cast<std::uint8_t>(v); p[1] = static_cast<std::uint8_t>(v >> 8); }
void Put32(std::uint8_t* p, std::uint32_t v)
{
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

std::string Str(std::int64_t v) { return std::to_string(v); }

// One channel described by a bit mask: where it starts and how to widen it to 8 bits.
struct MaskChannel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // shift is the count of trailing zeros and bits the count of set bits: 0x03E0 gives shift 5
    // and bits 5. Extract assumes the mask is contiguous, which ReadLayout checks for every mask
    // it keeps.
    explicit MaskChannel(std::uint32_t m) : mask(m)
    {
        if (m == 0)
            return;
        shift = std::countr_zero(m);
        bits = std::popcount(m);
    }
    std::uint8_t Extract(std::uint32_t pixel) const
    {
        if (bits == 0)
            return 0;
        std::uint32_t v = (pixel & mask) >> shift;
        // Wide channels keep their top 8 bits: a 10-bit value of 1023 shifted right by 2 gives
        // 255.
        if (bits >= 8)
            return static_cast<std::uint8_t>(v >> (bits - 8));
        // Bit replication: a full-scale value widens to 255.
        std::uint32_t wide = 0;
        // The loop runs ceil(8/bits) times, and total is that many copies' width. For 5 bits and v
        // = 31: wide = 31<<5|31 = 1023, total = 10, and 1023>>2 = 255. For v = 16 the result is
        // 528>>2 = 132.
        for (int filled = 0; filled < 8; filled += bits)
            wide = wide << bits | v;
        const int total = ((8 + bits - 1) / bits) * bits;
        return static_cast<std::uint8_t>(wide >> (total - 8));
    }
};

// After dropping the trailing zeros, a contiguous mask has the form 2^k-1, and only such values
// have no bit in common with their successor. 0x03E0 becomes 0x1F, and 0x1F & 0x20 = 0. A mask of
// 5 fails because 5 & 6 = 4.
bool IsContiguousMask(std::uint32_t m)
{
    if (m == 0)
        return true;
    const std::uint32_t shifted = m >> std::countr_zero(m);
    return (shifted & (shifted + 1)) == 0;
}

// What ReadLayout learns about a file. colourCount becomes the number of palette entries actually
// read, and masks stay zero for palette and 24-bit files.
struct BmpLayout {
    std::int64_t width = 0;
    std::int64_t height = 0; // positive; topDown tells the row order
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t masks[3] = {0, 0, 0}; // red, green, blue
    std::uint32_t pixelOffset = 0;
    int colourCount = 0;
    Palette palette{};
};

// Any short read becomes a KorvathError naming the part of the file (header, palette, pixel data)
// that ended early.
void ReadExactly(std::FILE* file, void* buffer, std::size_t size, const std::string& path, const char* what)
{
    if (std::fread(buffer, 1, size, file) != size)
        throw KorvathError("BMP file %s is_truncated in_the %s", {path, what});
}

// Tracks `position`, the bytes consumed so far, so the pixel offset can be checked. Returns with
// the file positioned just after the palette.
BmpLayout ReadLayout(std::FILE* file, const std::string& path, std::uint64_t fileSize)
{
    std::uint8_t fileHeader[kFileHeaderSize];
    if (std::fread(fileHeader, 1, kFileHeaderSize, file) != kFileHeaderSize || fileHeader[0] != 'B' || fileHeader[1] != 'M')
        throw KorvathError("File %s is_not a BMP image", {path});
    BmpLayout layout;
    layout.pixelOffset = U32(fileHeader + 10);

    // 124 bytes is the largest header accepted. The zero fill makes fields beyond a shorter header
    // read as 0.
    std::uint8_t info[124] = {};
    ReadExactly(file, info, 4, path, "header");
    const std::uint32_t infoSize = U32(info);
    if (infoSize != 12 && infoSize != 16 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 64 &&
        infoSize != 108 && infoSize != 124)
        throw KorvathError("BMP file %s has an unknown header size of %d bytes", {path, Str(infoSize)});
    // The size field is already read, so the rest of the header follows it.
    ReadExactly(file, info + 4, infoSize - 4, path, "header");

    int paletteEntrySize = 4;
    // The 12-byte core header has unsigned 16-bit sizes, no compression field and 3-byte palette
    // entries.
    if (infoSize == 12) {
        layout.width = U16(info + 4);
        layout.height = U16(info + 6);
        layout.bitCount = U16(info + 10);
        paletteEntrySize = 3;
    } else {
        layout.width = static_cast<std::int32_t>(U32(info + 4));
        const auto rawHeight = static_cast<std::int32_t>(U32(info + 8));
        layout.topDown = rawHeight < 0;
        // The height is negated in 64 bits, so that a height of INT32_MIN does not overflow.
        layout.height = rawHeight < 0 ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
        layout.bitCount = U16(info + 14);
        // Only the 16-byte header lacks a compression field, so it counts as plain RGB.
        layout.compression = infoSize >= 20 ? U32(info + 16) : kRgb;
        // Capped before the cast to int; the check against 1 << bpp comes later.
        layout.colourCount = infoSize >= 36 ? static_cast<int>(std::min<std::uint32_t>(U32(info + 32), 1u << 16)) : 0;
        // Headers from 52 bytes on hold the red, green and blue masks themselves.
        if (infoSize >= 52) {
            layout.masks[0] = U32(info + 40);
            layout.masks[1] = U32(info + 44);
            layout.masks[2] = U32(info + 48);
        }
    }
    const bool runLength = layout.compression == kRle8 || layout.compression == kRle4;
    if (layout.compression != kRgb && layout.compression != kBitfields && layout.compression != kAlphaBitfields
        && !runLength)
        throw KorvathError("BMP file %s uses the unsupported compression %d", {path, Str(layout.compression)});
    const int bpp = layout.bitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        throw KorvathError("BMP file %s has an unsupported bit count of %d", {path, Str(bpp)});
    // RLE8 requires 8 bits and RLE4 requires 4, and the run-length decoder only fills rows
    // bottom-up.
    if (runLength && (bpp != (layout.compression == kRle8 ? 8 : 4) || layout.topDown))
        throw KorvathError("BMP file %s is_run-length compressed with %d bits per pixel or top-down, which is_invalid",
                           {path, Str(bpp)});
    if (!runLength && layout.compression != kRgb && bpp != 16 && bpp != 32)
        throw KorvathError("BMP file %s has bit fields with a bit count of %d", {path, Str(bpp)});
    if (layout.width <= 0 || layout.height <= 0)
        throw KorvathError("BMP file %s has an invalid size of %d x %d pixels", {path, Str(layout.width), Str(layout.height)});

    // The 40-byte header keeps its masks just after itself.
    std::size_t position = kFileHeaderSize + infoSize;
    // Shorter headers with bit fields keep the masks right after the header, with a fourth (alpha)
    // mask that is read only to stay in step.
    if (layout.compression != kRgb && !runLength && infoSize < 52) {
        std::uint8_t masks[16];
        const std::size_t count = layout.compression == kAlphaBitfields ? 16 : 12;
        ReadExactly(file, masks, count, path, "bit fields");
        layout.masks[0] = U32(masks);
        layout.masks[1] = U32(masks + 4);
        layout.masks[2] = U32(masks + 8);
        position += count;
    }
    // Plain 16-bit data is 5-5-5 and plain 32-bit data is 8-8-8 in the low three bytes.
    if (layout.compression == kRgb && bpp == 16) {
        layout.masks[0] = 0x7C00;
        layout.masks[1] = 0x03E0;
        layout.masks[2] = 0x001F;
    } else if (layout.compression == kRgb && bpp == 32) {
        layout.masks[0] = 0xFF0000;
        layout.masks[1] = 0x00FF00;
        layout.masks[2] = 0x0000FF;
    }
    // A zero mask passes and makes its channel read as 0. A 16-bit mask cannot reach beyond the
    // pixel's two bytes.
    for (std::uint32_t m : layout.masks)
        if (!IsContiguousMask(m) || (bpp == 16 && m > 0xFFFF))
            throw KorvathError("BMP file %s has an invalid bit field mask %d", {path, Str(m)});

    // A count of 0 means the full table: 4 bits per pixel and count 0 read 16 entries.
    if (bpp <= 8) {
        const int maximum = 1 << bpp;
        const int count = layout.colourCount == 0 ? maximum : layout.colourCount;
        if (count > maximum)
            throw KorvathError("BMP file %s claims %d palette colours for %d bits per pixel", {path, Str(count), Str(bpp)});
        std::vector<std::uint8_t> entries(static_cast<std::size_t>(count) * paletteEntrySize);
        ReadExactly(file, entries.data(), entries.size(), path, "palette");
        for (int i = 0; i < count; ++i) {
            const std::uint8_t* e = entries.data() + static_cast<std::size_t>(i) * paletteEntrySize;
            // Entries are stored blue, green, red (then a pad byte in 4-byte entries).
            layout.palette[i] = {e[2], e[1], e[0]};
        }
        layout.colourCount = count;
        position += entries.size();
    }

    // The offset may leave a gap after the palette, because LoadBmpImage seeks to it, but it may
    // not point back into the headers.
    if (layout.pixelOffset < position || layout.pixelOffset > fileSize)
        throw KorvathError("BMP file %s has an invalid pixel data offset %d", {path, Str(layout.pixelOffset)});
    // Run-length data is as long as it is (an end mark may leave a picture of any size blank), so only
    // the size limits below keep a tiny run-length file from claiming gigabytes.
    const std::uint64_t fileStride = ((static_cast<std::uint64_t>(layout.width) * bpp + 31) / 32) * 4;
    const std::uint64_t needed = fileStride * static_cast<std::uint64_t>(layout.height);
    if (!runLength && needed > fileSize - layout.pixelOffset)
        throw KorvathError("BMP file %s is_truncated: %d x %d pixels need %d bytes, the file holds %d",
                           {path, Str(layout.width), Str(layout.height), Str(static_cast<std::int64_t>(needed)),
                            Str(static_cast<std::int64_t>(fileSize - layout.pixelOffset))});
    // The bytes per pixel passed here match the bitmap format LoadBmpImage picks: 1, 2 or 3.
    CheckImageSize(path, layout.width, layout.height, bpp <= 8 ? 1 : bpp == 16 ? 2 : 3);
    return layout;
}

// Decodes one file row into a bitmap row; the bitmap's format was chosen from the layout.
void DecodeRow(const BmpLayout& layout, const std::uint8_t* in, std::uint8_t* out, std::vector<std::uint8_t>& bgr)
{
    const int w = static_cast<int>(layout.width);
    switch (layout.bitCount) {
    case 1:
        // The most significant bit is the leftmost pixel: x = 9 is bit 6 of byte 1.
        for (int x = 0; x < w; ++x)
            out[x] = (in[x >> 3] >> (7 - (x & 7))) & 1;
        return;
    case 4:
        // The high nibble holds the even pixel.
        for (int x = 0; x < w; ++x)
            out[x] = (x & 1) ? (in[x >> 1] & 0x0F) : (in[x >> 1] >> 4);
        return;
    case 8:
    // 8-bit indices and 24-bit blue-green-red triples are copied as they are.
    case 24:
        std::memcpy(out, in, static_cast<std::size_t>(w) * (layout.bitCount / 8));
        return;
    default:
        break;
    }
    const MaskChannel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]);
    const int bytes = layout.bitCount / 8;
    // 32-bit pixels go straight into the 24-bit row, while 16-bit ones pass through the bgr
    // scratch row and RowFromBgr24 repacks them.
    std::uint8_t* target = layout.bitCount == 16 ? bgr.data() : out;
    for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = in + static_cast<std::size_t>(x) * bytes;
        const std::uint32_t v = bytes == 2 ? U16(p) : U32(p);
        target[3 * x] = blue.Extract(v);
        target[3 * x + 1] = green.Extract(v);
        target[3 * x + 2] = red.Extract(v);
    }
    if (layout.bitCount == 16)
        RowFromBgr24(bgr.data(), tPixelFormat::pf16bit, out, w);
}

// Run-length data (8 or 4 bits a pixel) into the 8-bit bitmap, rows from the bottom. Pixels the data
// skips (deltas, lines ended early) keep index 0; runs beyond the right edge are cut, rows beyond
// the top end the picture, and data that ends without its end mark leaves the rest at 0.
void DecodeRunLength(const BmpLayout& layout, const std::vector<std::uint8_t>& data, Bitmap& bitmap)
{
    const bool four = layout.compression == kRle4;
    const int w = bitmap.width(), h = bitmap.height();
    int x = 0, y = 0;
    // x stops just past the right edge, however long the runs of a damaged file are.
    const auto put = [&](std::uint8_t index) {
        if (x < w) {
            bitmap.row(h - 1 - y)[x] = index;
            ++x;
        }
    };
    std::size_t i = 0;
    // Every code needs two bytes. Once y has passed the top row, the remaining data is ignored.
    while (i + 1 < data.size() && y < h) {
        const std::uint8_t count = data[i], value = data[i + 1];
        i += 2;
        // A 4-bit run alternates the high and low nibble: count 5 with value 0x12 gives 1, 2, 1,
        // 2, 1.
        if (count > 0) { // a run: one index, or two alternating ones of 4 bits
            for (int k = 0; k < count; ++k)
                put(four ? ((k & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of the picture
            break;
        } else if (value == 2) { // a delta to the right and up
            // A delta cut off by the end of the data ends decoding.
            if (i + 1 >= data.size())
                break;
            // x is clamped to w, so put ignores the rest of that row.
            x = std::min(x + data[i], w);
            y += data[i + 1];
            i += 2;
        } else { // `value` indices as they are, padded to a whole word
            // value 4-bit indices take (value+1)/2 bytes, and the skip is rounded up to an even
            // count: value 5 takes 3 bytes and advances i by 4. The loop stops at the end of the
            // data.
            const std::size_t bytes = four ? (value + 1u) / 2 : value;
            for (int k = 0; k < value && i + static_cast<std::size_t>(four ? k / 2 : k) < data.size(); ++k) {
                const std::uint8_t b = data[i + static_cast<std::size_t>(four ? k / 2 : k)];
                put(four ? ((k & 1) ? (b & 0x0F) : (b >> 4)) : b);
            }
            i += bytes + (bytes & 1);
        }
    }
}

} // namespace

// Throws when the file cannot be opened, fails a layout check or ends early.
Bitmap LoadBmpImage(const std::string& fileName)
{
    FilePtr file = OpenForReading(fileName);
    const std::uint64_t fileSize = FileSizeOf(file.get());
    const BmpLayout layout = ReadLayout(file.get(), fileName, fileSize);

    // Palette files of 1, 4 or 8 bits all become 8-bit bitmaps, and 32-bit files become 24-bit
    // ones.
    const tPixelFormat format = layout.bitCount <= 8    ? tPixelFormat::pf8bit
                               : layout.bitCount == 16 ? tPixelFormat::pf16bit
                                                       : tPixelFormat::pf24bit;
    Bitmap bitmap = NewImageBitmap(fileName, layout.width, layout.height, format);
    if (format == tPixelFormat::pf8bit) {
        Palette palette{}; // entries the file does not list stay black
        for (int i = 0; i < layout.colourCount; ++i)
            palette[i] = layout.palette[i];
        bitmap.setPalette(palette);
    }

    // The seek skips any gap between the palette and the pixel data.
    if (std::fseek(file.get(), static_cast<long>(layout.pixelOffset), SEEK_SET) != 0)
        throw KorvathError("BMP file %s is_truncated in_the %s", {fileName, "pixel data"});
    if (layout.compression == kRle8 || layout.compression == kRle4) {
        // Run-length data is taken to run to the end of the file.
        std::vector<std::uint8_t> data(static_cast<std::size_t>(fileSize - layout.pixelOffset));
        ReadExactly(file.get(), data.data(), data.size(), fileName, "pixel data");
        DecodeRunLength(layout, data, bitmap);
        return bitmap;
    }
    const std::size_t fileStride = ((static_cast<std::size_t>(layout.width) * layout.bitCount + 31) / 32) * 4;
    // When the file row and the bitmap row have the same stride, each row is read in place with
    // its padding, and no row buffer is allocated.
    const bool direct = (layout.bitCount == 8 || layout.bitCount == 24) && fileStride == bitmap.stride();
    std::vector<std::uint8_t> rowBuffer(direct ? 0 : fileStride);
    std::vector<std::uint8_t> bgr(layout.bitCount == 16 ? static_cast<std::size_t>(layout.width) * 3 : 0);
    const int h = bitmap.height();
    for (int i = 0; i < h; ++i) {
        // Bottom-up files store the bottom row first.
        std::uint8_t* target = bitmap.row(layout.topDown ? i : h - 1 - i);
        if (direct) {
            ReadExactly(file.get(), target, fileStride, fileName, "pixel data");
            continue;
        }
        ReadExactly(file.get(), rowBuffer.data(), fileStride, fileName, "pixel data");
        DecodeRow(layout, rowBuffer.data(), target, bgr);
    }
    return bitmap;
}

void SaveBmpImage(const std::string& fileName, const Bitmap& bitmap, const tRowProgress& progress)
{
    if (bitmap.empty())
        throw KorvathError("Empty map cannot be_written to %s", {fileName});
    // 32-bit bitmaps are converted to 24 bit; all other formats are written as they are.
    const tPixelFormat format = bitmap.format() == tPixelFormat::pf32bit ? tPixelFormat::pf24bit : bitmap.format();
    const int bpp = BytesPerPixel(format) * 8;
    const std::size_t stride = RowStride(bitmap.width(), format);
    // 256 four-byte palette entries (1024 bytes) or three 4-byte masks (12 bytes). An 8-bit file
    // thus starts its pixels at 14+40+1024 = 1078.
    const std::size_t extra = format == tPixelFormat::pf8bit ? 1024 : format == tPixelFormat::pf16bit ? 12 : 0;
    const std::uint64_t offset = kFileHeaderSize + 40 + extra;
    const std::uint64_t imageBytes = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(bitmap.height());
    // The file size and the pixel offset are 32-bit header fields.
    if (offset + imageBytes > 0xFFFFFFFFull)
        throw KorvathError("Map of %d x %d pixels is_too_large for_a BMP file: %s",
                           {Str(bitmap.width()), Str(bitmap.height()), fileName});

    // Large enough for the three masks after the 40-byte header. Only 16-bit files write those 12
    // bytes.
    std::uint8_t header[kFileHeaderSize + 40 + 12] = {};
    header[0] = 'B';
    header[1] = 'M';
    Put32(header + 2, static_cast<std::uint32_t>(offset + imageBytes));
    Put32(header + 10, static_cast<std::uint32_t>(offset));
    std::uint8_t* info = header + kFileHeaderSize;
    Put32(info, 40);
    Put32(info + 4, static_cast<std::uint32_t>(bitmap.width()));
    Put32(info + 8, static_cast<std::uint32_t>(bitmap.height())); // positive: bottom-up, read by everyone
    Put16(info + 12, 1);
    Put16(info + 14, static_cast<std::uint32_t>(bpp));
    Put32(info + 16, format == tPixelFormat::pf16bit ? kBitfields : kRgb);
    Put32(info + 20, static_cast<std::uint32_t>(imageBytes));
    Put32(info + 24, 2835); // 72 dpi
    Put32(info + 28, 2835);
    // All 256 table entries are written, so the colours-used field matches.
    Put32(info + 32, format == tPixelFormat::pf8bit ? 256 : 0);
    if (format == tPixelFormat::pf16bit) {
        // The masks match the bitmap's 5-6-5 16-bit layout, so 16-bit rows are written without
        // conversion.
        Put32(info + 40, 0xF800);
        Put32(info + 44, 0x07E0);
        Put32(info + 48, 0x001F);
    }

    TemporaryOutput out(fileName);
    out.write(header, kFileHeaderSize + 40 + (format == tPixelFormat::pf16bit ? 12 : 0));
    if (format == tPixelFormat::pf8bit) {
        std::uint8_t table[1024];
        // Each entry is written blue, green, red, then a zero byte.
        for (int i = 0; i < 256; ++i) {
            const PaletteColour& c = bitmap.palette()[i];
            table[4 * i] = c.b;
            table[4 * i + 1] = c.g;
            table[4 * i + 2] = c.r;
            table[4 * i + 3] = 0;
        }
        out.write(table, sizeof table);
    }
    // Only a 32-bit bitmap needs a conversion row. Its zero fill keeps the padding bytes beyond
    // width*3 at zero.
    std::vector<std::uint8_t> converted(format != bitmap.format() ? stride : 0);
    // Rows go from the bottom up, matching the positive height in the header.
    for (int y = bitmap.height() - 1; y >= 0; --y) {
        if (converted.empty()) {
            out.write(bitmap.row(y), stride);
        } else {
            RowToBgr24(bitmap.row(y), bitmap.format(), bitmap.palette(), converted.data(), bitmap.width());
            out.write(converted.data(), stride);
        }
        // Reports 1 after the first row and height after the last.
        ReportRows(progress, bitmap.height() - y, bitmap.height());
    }
    // Runs only after every row has been written, since any throw above skips it.
    out.commit();
}
