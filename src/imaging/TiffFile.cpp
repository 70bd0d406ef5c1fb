/*
 * Reads and writes TIFF images through libtiff, catching each file's messages in a Messages record
 * that Open hands to libtiff as its error handler's data; warnings are dropped. Loading weighs the
 * header's claimed size against the file before allocating, then decodes into a 32-bit bitmap and
 * swaps red and blue. Saving picks classic TIFF or BigTIFF through NeedsBigTiff, writes scanlines
 * into a temporary output, and calls commit once libtiff has flushed and closed the file.
 */
#include "imaging/TiffFile.h"

#include "imaging/ImageFileIo.h"
#include "imaging/ImageSizeLimit.h"
#include "imaging/PixelConversion.h"
#include "platform/AtomicFile.h"
#include "platform/KorvathError.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include <tiffio.h>

namespace {

// Keeps the first libtiff error of one open file; later errors are dropped, so the message
// reported is the earliest one.
struct Messages {
    std::string firstError;
};

int CollectError(TIFF*, void* userData, const char* module, const char* format, va_list args)
{
    auto* messages = static_cast<Messages*>(userData);
    if (messages->firstError.empty()) {
        char text[512];
        // vsnprintf cuts longer messages to 511 characters plus the terminator.
        std::vsnprintf(text, sizeof text, format, args);
        messages->firstError = text;
    }
    // A non-zero return tells libtiff the message was handled, so its global handlers do not print
    // it.
    return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Closes the file on every return path and on exceptions; code that closes by hand sets tif to
// nullptr afterwards so it is not closed twice.
struct TiffHandle {
    TIFF* tif = nullptr;
    ~TiffHandle()
    {
        if (tif)
            TIFFClose(tif);
    }
};

TIFF* Open(const std::string& path, const char* mode, Messages& messages)
{
    // The options only carry the handlers into TIFFOpenExt and are freed right after. The
    // handler's data, `messages`, must outlive the returned TIFF, so callers declare Messages
    // before their TiffHandle and it is destroyed after the close.
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, CollectError, &messages);
    TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreWarning, nullptr);
    TIFF* tif = TIFFOpenExt(path.c_str(), mode, options);
    TIFFOpenOptionsFree(options);
    return tif;
}

// The fewest file bytes that can hold the image: its raw samples divided by the best ratio the
// compression can reach (LZW about 2730:1 with a full code table, deflate 1032:1). Fax and JBIG codes
// compress blank pages without bound and are not checked.
std::uint64_t MinimumFileBytes(TIFF* tif, std::uint64_t width, std::uint64_t height)
{
    std::uint16_t compression = COMPRESSION_NONE, bitsPerSample = 1, samplesPerPixel = 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    // In floating point: a forged header can push the product past 64 bits.
    const double rawBytes = static_cast<double>(width) * static_cast<double>(height) * bitsPerSample * samplesPerPixel / 8;
    // Just under 2^64 (about 1.845e19), so the conversion to uint64 stays in range.
    const double limit = 1.8e19;
    switch (compression) {
    case COMPRESSION_NONE: return static_cast<std::uint64_t>(std::min(rawBytes, limit));
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_JBIG: return 0;
    // Example: a 10000 x 10000 RGB image at 8 bits is 3e8 raw bytes; divided by 4096 that asks for
    // at least 73242 file bytes.
    default: return static_cast<std::uint64_t>(std::min(rawBytes / 4096, limit));
    }
}

} // namespace

bool LoadTiffImage(const std::string& fileName, std::unique_ptr<Bitmap>& bitmap, std::string* error)
{
    Messages messages;
    TiffHandle handle;
    handle.tif = Open(fileName, "r", messages);
    if (!handle.tif) {
        if (error)
            *error = messages.firstError.empty() ? "cannot be opened" : messages.firstError;
        return false;
    }
    std::uint32_t w = 0, h = 0;
    TIFFGetField(handle.tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(handle.tif, TIFFTAG_IMAGELENGTH, &h);
    char reason[1024] = "";
    // TIFFRGBAImageOK writes its reason into `reason` when the layout cannot go through the RGBA
    // interface. A zero dimension leaves `reason` empty, so the size message is used instead.
    if (w == 0 || h == 0 || !TIFFRGBAImageOK(handle.tif, reason)) {
        if (error)
            *error = reason[0] ? reason : "invalid image size " + std::to_string(w) + " x " + std::to_string(h);
        return false;
    }
    FilePtr file = OpenForReading(fileName);
    // Before w x h x 4 bytes are allocated, the header's claimed size is checked against the
    // file's length and the fewest bytes its compression could need.
    CheckClaimedSize(fileName, w, h, MinimumFileBytes(handle.tif, w, h), FileSizeOf(file.get()));

    if (!bitmap)
        bitmap = std::make_unique<Bitmap>();
    *bitmap = NewImageBitmap(fileName, w, h, tPixelFormat::pf32bit);
    // 32-bit rows need no padding, so the pixels form the one w x h raster libtiff fills.
    auto* raster = reinterpret_cast<std::uint32_t*>(bitmap->bits());
    // The final 0 keeps decoding past errors, so a damaged file still fills what it can; the swap
    // below runs either way.
    const int ok = TIFFReadRGBAImageOriented(handle.tif, w, h, raster, ORIENTATION_TOPLEFT, 0);
    // libtiff packs red into the low byte (R, G, B, A in memory); ours is B, G, R, A.
    for (std::uint32_t y = 0; y < h; ++y) {
        std::uint8_t* p = bitmap->row(static_cast<int>(y));
        for (std::uint32_t x = 0; x < w; ++x, p += 4)
            std::swap(p[0], p[2]);
    }
    if (!ok && error)
        *error = messages.firstError.empty() ? "cannot be decoded" : messages.firstError;
    return ok != 0;
}

bool NeedsBigTiff(std::uint64_t rowBytes, std::uint64_t rows)
{
    // Deflate and LZW can grow incompressible data slightly; leave room for that and the directory.
    const std::uint64_t worstCase = rowBytes * rows + rowBytes * rows / 64 + (1u << 20);
    // Example: 3000 bytes per row over 1,000,000 rows gives 3,000,000,000 + 46,875,000 + 1,048,576
    // = 3,047,923,576, below 4 GiB, so a classic TIFF is written.
    return worstCase >= 0xFFFFFFFFull;
}

void SaveTiffImage(const std::string& fileName, const Bitmap& bitmap, TiffCompression compression, const tRowProgress& progress)
{
    if (bitmap.empty())
        throw KorvathError("Empty map cannot be_written to %s", {fileName});
    const bool indexed = bitmap.format() == tPixelFormat::pf8bit;
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(bitmap.width()) * (indexed ? 1 : 3);

    TemporaryOutput out(fileName);
    out.releaseStream();
    Messages messages;
    TiffHandle handle;
    // In libtiff's mode strings, "w8" writes BigTIFF and "w" writes classic TIFF.
    handle.tif = Open(out.temporaryPath(), NeedsBigTiff(rowBytes, static_cast<std::uint64_t>(bitmap.height())) ? "w8" : "w", messages);
    if (!handle.tif)
        out.fail(messages.firstError);
    TIFF* tif = handle.tif;
    const auto w = static_cast<std::uint32_t>(bitmap.width());
    const auto h = static_cast<std::uint32_t>(bitmap.height());
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, indexed ? 1 : 3);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, indexed ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression == TiffCompression::Lzw ? COMPRESSION_LZW : COMPRESSION_ADOBE_DEFLATE);
    // The predictor pays off on photographs and maps alike, but not on palette indices.
    TIFFSetField(tif, TIFFTAG_PREDICTOR, indexed ? PREDICTOR_NONE : PREDICTOR_HORIZONTAL);
    // Example: 1000 RGB pixels make 3000-byte rows, and 65536 / 3000 = 21 rows per strip. A row
    // over 64 KiB gives 0, which is raised to 1.
    const std::uint32_t rowsPerStrip = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(65536 / std::max<std::uint64_t>(rowBytes, 1)));
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    std::vector<std::uint16_t> red, green, blue;
    if (indexed) {
        red.resize(256);
        green.resize(256);
        blue.resize(256);
        for (int i = 0; i < 256; ++i) {
            // TIFF colour maps hold 16-bit values; multiplying by 257 spreads 0..255 over
            // 0..65535, so 255 becomes 65535.
            red[i] = static_cast<std::uint16_t>(bitmap.palette()[i].r * 257);
            green[i] = static_cast<std::uint16_t>(bitmap.palette()[i].g * 257);
            blue[i] = static_cast<std::uint16_t>(bitmap.palette()[i].b * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }

    // Holds the converted row for RGB output, or a writable copy of the row for palette output.
    std::vector<std::uint8_t> scratch(indexed ? 0 : static_cast<std::size_t>(rowBytes));
    for (std::uint32_t y = 0; y < h; ++y) {
        const std::uint8_t* row = bitmap.row(static_cast<int>(y));
        if (!indexed) {
            // TIFF wants red first.
            RowToBgr24(row, bitmap.format(), bitmap.palette(), scratch.data(), bitmap.width());
            for (std::size_t i = 0; i < scratch.size(); i += 3)
                std::swap(scratch[i], scratch[i + 2]);
            row = scratch.data();
        }
        // libtiff may apply the predictor in place, so it gets a row it may change.
        if (indexed) {
            scratch.assign(row, row + rowBytes);
            row = scratch.data();
        }
        if (TIFFWriteScanline(tif, const_cast<std::uint8_t*>(row), y, 0) < 0)
            out.fail(messages.firstError.empty() ? "write error" : messages.firstError);
        ReportRows(progress, static_cast<int>(y) + 1, bitmap.height());
    }
    // TIFFFlush writes the remaining strips and the directory and returns 0 on failure. An error
    // reported through the handler also fails the save, even when every call returned success.
    const int closed = TIFFFlush(tif);
    TIFFClose(tif);
    handle.tif = nullptr;
    if (!closed || !messages.firstError.empty())
        out.fail(messages.firstError.empty() ? "write error" : messages.firstError);
    out.commit();
}
