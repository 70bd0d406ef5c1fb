/*
 * Reads and writes PNG files through libpng. libpng reports errors to ErrorFunction, which copies
 * the message into the ErrorState owned by the Reader or Writer and long-jumps back to the setjmp
 * in ReadHeader, ReadRows or WriteRows. Those functions then return false, and the caller throws
 * or calls out.fail with the stored message. Loading runs in this order: signature check, header
 * and transforms, a size plausibility check, allocation, then the rows. Saving writes into a
 * TemporaryOutput and commits only after every step has succeeded.
 */
#include "imaging/PngFile.h"

#include "imaging/ImageFileIo.h"
#include "imaging/ImageSizeLimit.h"
#include "imaging/PixelConversion.h"
#include "platform/AtomicFile.h"
#include "platform/KorvathError.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

namespace {

struct ErrorState {
    // A fixed buffer inside the struct, so the message is still there after the long jump;
    // snprintf cuts it to 255 characters.
    char message[256] = "";
};

void ErrorFunction(png_structp png, png_const_charp message)
{
    auto* state = static_cast<ErrorState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    // Does not return: control goes back to the setjmp most recently armed on png_jmpbuf.
    png_longjmp(png, 1);
}

void WarningFunction(png_structp, png_const_charp) {}

struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ErrorState errors;
    // If creation fails, png or info stays null; the load and save functions check both before any
    // use.
    Reader()
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, ErrorFunction, WarningFunction);
        if (png)
            info = png_create_info_struct(png);
    }
    ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
};

struct Header {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    // Set from png_set_interlace_handling: 7 for an Adam7-interlaced file, 1 otherwise.
    int passes = 1;
};

bool ReadHeader(Reader& r, std::FILE* file, Header& header)
{
    // Each function arms its own jump target, because a long jump may only return into a frame
    // that is still active.
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    png_init_io(r.png, file);
    png_read_info(r.png, r.info);
    png_get_IHDR(r.png, r.info, &header.width, &header.height, &header.bitDepth, &header.colourType,
                 &header.interlace, nullptr, nullptr);
    // Everything to 8-bit blue-green-red.
    if (header.colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(r.png);
    if (header.colourType == PNG_COLOR_TYPE_GRAY && header.bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(r.png);
    // Cuts 16-bit samples down to 8 bits.
    if (header.bitDepth == 16)
        png_set_scale_16(r.png);
    if (header.colourType == PNG_COLOR_TYPE_GRAY || header.colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(r.png);
    // Expanding a palette also turns a tRNS chunk into alpha; both kinds of alpha go.
    if ((header.colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(r.png, r.info, PNG_INFO_tRNS))
        png_set_strip_alpha(r.png);
    // Matches the byte order of pf24bit.
    png_set_bgr(r.png);
    header.passes = png_set_interlace_handling(r.png);
    // Applies the transforms to `info`, so png_get_rowbytes in LoadPngImage reports the
    // transformed row size.
    png_read_update_info(r.png, r.info);
    return true;
}

bool ReadRows(Reader& r, Bitmap* bitmap, int passes)
{
    if (setjmp(png_jmpbuf(r.png)))
        return false;
    // For an interlaced file, every pass reads into the same bitmap rows, so each pass adds to the
    // pixels earlier passes wrote there.
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < bitmap->height(); ++y)
            png_read_row(r.png, bitmap->row(y), nullptr);
    // Reads the chunks after the image data, so a file that is cut off or damaged there still
    // fails.
    png_read_end(r.png, nullptr);
    return true;
}

struct Writer {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ErrorState errors;
    Writer()
    {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, ErrorFunction, WarningFunction);
        if (png)
            info = png_create_info_struct(png);
    }
    ~Writer() { png_destroy_write_struct(&png, &info); }
};

bool WriteRows(Writer& w, std::FILE* file, const Bitmap& bitmap, int level, std::uint8_t* scratch, const tRowProgress& progress)
{
    if (setjmp(png_jmpbuf(w.png)))
        return false;
    png_init_io(w.png, file);
    const bool indexed = bitmap.format() == tPixelFormat::pf8bit;
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(bitmap.width()), static_cast<png_uint_32>(bitmap.height()), 8,
                 indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    if (indexed) {
        for (int i = 0; i < 256; ++i)
            palette[i] = {bitmap.palette()[i].r, bitmap.palette()[i].g, bitmap.palette()[i].b};
        png_set_PLTE(w.png, w.info, palette, 256);
    }
    png_set_compression_level(w.png, level);
    png_write_info(w.png, w.info);
    // 8-bit index rows and 24-bit rows go to libpng unchanged; 16- and 32-bit rows are first
    // converted into `scratch`, which holds width * 3 bytes.
    const bool direct = indexed || bitmap.format() == tPixelFormat::pf24bit;
    if (!indexed)
        png_set_bgr(w.png);
    for (int y = 0; y < bitmap.height(); ++y) {
        const std::uint8_t* row = bitmap.row(y);
        if (!direct) {
            RowToBgr24(row, bitmap.format(), bitmap.palette(), scratch, bitmap.width());
            row = scratch;
        }
        png_write_row(w.png, row);
        // A cancellation leaves this function as a tWorkCancelled exception, not through the long
        // jump.
        ReportRows(progress, y + 1, bitmap.height());
    }
    png_write_end(w.png, nullptr);
    return true;
}

} // namespace

bool LoadPngImage(const std::string& fileName, std::unique_ptr<Bitmap>& bitmap)
{
    FilePtr file = OpenForReading(fileName);
    const std::uint64_t fileSize = FileSizeOf(file.get());
    std::uint8_t signature[8] = {};
    // The signature is checked by hand first; the rewind then lets libpng read the file from its
    // first byte.
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0)
        throw KorvathError("File %s is_not a PNG image", {fileName});
    std::rewind(file.get());

    Reader r;
    if (!r.png || !r.info)
        throw KorvathError("Not_enough memory to_read %s", {fileName});
    Header header;
    if (!ReadHeader(r, file.get(), header))
        throw KorvathError("PNG file %s could_not be_read: %s", {fileName, r.errors.message});
    // The image data is deflate-compressed, which never packs more than 1032 bytes into one; every
    // row carries a filter byte besides its samples.
    const std::uint64_t samplesPerPixel = (header.colourType & PNG_COLOR_MASK_COLOR) && header.colourType != PNG_COLOR_TYPE_PALETTE
                                              ? 3 + ((header.colourType & PNG_COLOR_MASK_ALPHA) ? 1 : 0)
                                              : 1 + ((header.colourType & PNG_COLOR_MASK_ALPHA) ? 1 : 0);
    // Taken from the header as stored, before the transforms. For 1000 x 1000 RGB at 8 bits: 3000
    // bytes per row, plus a filter byte, gives 3,001,000 raw bytes; divided by 1032, that means at
    // least 2907 compressed bytes.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(header.width) * samplesPerPixel * header.bitDepth + 7) / 8;
    const std::uint64_t rawBytes = (rowBytes + 1) * header.height;
    CheckClaimedSize(fileName, header.width, header.height, rawBytes / 1032, fileSize);
    auto result = std::make_unique<Bitmap>(NewImageBitmap(fileName, header.width, header.height, tPixelFormat::pf24bit));
    // After the transforms, each row must be exactly width * 3 bytes; otherwise png_read_row would
    // write past the end of a bitmap row.
    if (png_get_rowbytes(r.png, r.info) != static_cast<std::size_t>(header.width) * 3)
        throw KorvathError("PNG file %s could_not be_read: %s", {fileName, "unexpected row size"});
    if (!ReadRows(r, result.get(), header.passes))
        throw KorvathError("PNG file %s could_not be_read: %s", {fileName, r.errors.message});
    bitmap = std::move(result);
    return true;
}

int PngCompressionLevel(int quality)
{
    // Quality 50 gives 50 * 9 / 100 = 4; quality 75 gives 225 / 100 = 2.
    return (100 - std::clamp(quality, 0, 100)) * 9 / 100;
}

void SavePngImage(const std::string& fileName, const Bitmap& bitmap, int quality, const tRowProgress& progress)
{
    // Rejected before any output file is opened.
    if (bitmap.empty())
        throw KorvathError("Empty map cannot be_written to %s", {fileName});
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(bitmap.width()) * 3);
    TemporaryOutput out(fileName);
    Writer w;
    if (!w.png || !w.info)
        out.fail("out of memory");
    if (!WriteRows(w, out.stream(), bitmap, PngCompressionLevel(quality), scratch.data(), progress))
        out.fail(w.errors.message);
    // The stream's error flag is checked before the commit, so stdio write failures that libpng
    // did not report still stop the save.
    if (std::ferror(out.stream()))
        out.fail("write error");
    out.commit();
}
