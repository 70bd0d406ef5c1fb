#include "imaging/JpegFile.h"

#include "imaging/ImageFileIo.h"
#include "imaging/ImageSizeLimit.h"
#include "imaging/PixelConversion.h"
#include "platform/AtomicFile.h"
#include "platform/KorvathError.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    std::vector<std::string>* warnings = nullptr;
    enum class Stage { Header, Rows, Finishing } stage = Stage::Header;
};

void ErrorExit(j_common_ptr cinfo)
{
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// The warnings after which libjpeg fills the rest of the picture (or a stretch of it) with grey or
// garbage: the file ended early, or its coded data is corrupt.
bool DamagesPicture(int code, ErrorManager::Stage stage)
{
    switch (code) {
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_NOT_SEQUENTIAL: return true;
    // Once every row is decoded, an early end only lacks the end marker: the picture is whole.
    case JWRN_JPEG_EOF: return stage != ErrorManager::Stage::Finishing;
    // Between the segments of the header, stray bytes are harmless. After coded data, they are coded
    // data the decoder never read: it lost its way in corrupt data and decoded garbage without noticing.
    case JWRN_EXTRANEOUS_DATA: return stage != ErrorManager::Stage::Header;
    default: return false;
    }
}

// Level -1 is a warning; higher levels are trace messages, never shown.
void EmitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (DamagesPicture(cinfo->err->msg_code, manager->stage))
        ErrorExit(cinfo);
    if (manager->warnings) {
        char text[JMSG_LENGTH_MAX];
        (*cinfo->err->format_message)(cinfo, text);
        manager->warnings->push_back(text);
    }
}

// Writing only warns about things of our own making; nothing to report.
void SilentMessage(j_common_ptr, int) {}

struct Decompressor {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    Decompressor()
    {
        info.err = jpeg_std_error(&errors.pub);
        errors.pub.error_exit = ErrorExit;
        errors.pub.emit_message = EmitMessage;
        jpeg_create_decompress(&info);
    }
    ~Decompressor() { jpeg_destroy_decompress(&info); }
};

// The setjmp regions hold no C++ objects of their own: the longjmp leaves nothing undestroyed.
bool ReadHeader(Decompressor& d, std::FILE* file)
{
    if (setjmp(d.errors.jump))
        return false;
    jpeg_stdio_src(&d.info, file);
    jpeg_read_header(&d.info, TRUE);
    const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
    d.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    d.info.dct_method = JDCT_ISLOW;
    jpeg_calc_output_dimensions(&d.info);
    return true;
}

bool DecodeRows(Decompressor& d, Bitmap* bitmap, std::uint8_t* cmykRow)
{
    if (setjmp(d.errors.jump))
        return false;
    d.errors.stage = ErrorManager::Stage::Rows;
    jpeg_start_decompress(&d.info);
    const bool cmyk = d.info.out_color_space == JCS_CMYK;
    // Adobe writes CMYK inverted (0 = full ink); that is what almost every CMYK JPEG holds.
    const bool inverted = d.info.saw_Adobe_marker;
    while (d.info.output_scanline < d.info.output_height) {
        const int y = static_cast<int>(d.info.output_scanline);
        JSAMPROW target = cmyk ? cmykRow : bitmap->row(y);
        jpeg_read_scanlines(&d.info, &target, 1);
        if (cmyk) {
            std::uint8_t* out = bitmap->row(y);
            for (int x = 0; x < bitmap->width(); ++x) {
                int c = cmykRow[4 * x], m = cmykRow[4 * x + 1], ye = cmykRow[4 * x + 2], k = cmykRow[4 * x + 3];
                if (!inverted) {
                    c = 255 - c; m = 255 - m; ye = 255 - ye; k = 255 - k;
                }
                out[3 * x] = static_cast<std::uint8_t>((ye * k + 127) / 255);
                out[3 * x + 1] = static_cast<std::uint8_t>((m * k + 127) / 255);
                out[3 * x + 2] = static_cast<std::uint8_t>((c * k + 127) / 255);
            }
        }
    }
    d.errors.stage = ErrorManager::Stage::Finishing;
    jpeg_finish_decompress(&d.info);
    return true;
}

[[noreturn]] void Fail(const std::string& fileName, const char* message)
{
    throw KorvathError("JPEG file %s could_not be_read: %s", {fileName, message});
}

struct Compressor {
    jpeg_compress_struct info{};
    ErrorManager errors{};
    Compressor()
    {
        info.err = jpeg_std_error(&errors.pub);
        errors.pub.error_exit = ErrorExit;
        errors.pub.emit_message = SilentMessage;
        jpeg_create_compress(&info);
    }
    ~Compressor() { jpeg_destroy_compress(&info); }
};

bool EncodeRows(Compressor& c, std::FILE* file, const Bitmap& bitmap, int quality, std::uint8_t* scratch,
                const tRowProgress& progress)
{
    if (setjmp(c.errors.jump))
        return false;
    jpeg_stdio_dest(&c.info, file);
    c.info.image_width = static_cast<JDIMENSION>(bitmap.width());
    c.info.image_height = static_cast<JDIMENSION>(bitmap.height());
    c.info.input_components = 3;
    c.info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&c.info);
    jpeg_set_quality(&c.info, quality, TRUE);
    // Optimised Huffman tables make the file a few per cent smaller, but libjpeg then holds every DCT
    // coefficient of the image (about as much memory as the picture itself): only for smaller maps.
    constexpr std::int64_t kOptimizeUpToPixels = 16'000'000;
    c.info.optimize_coding = std::int64_t{bitmap.width()} * bitmap.height() <= kOptimizeUpToPixels ? TRUE : FALSE;
    jpeg_start_compress(&c.info, TRUE);
    const bool direct = bitmap.format() == tPixelFormat::pf24bit;
    while (c.info.next_scanline < c.info.image_height) {
        const int y = static_cast<int>(c.info.next_scanline);
        JSAMPROW row = const_cast<JSAMPROW>(bitmap.row(y));
        if (!direct) {
            RowToBgr24(bitmap.row(y), bitmap.format(), bitmap.palette(), scratch, bitmap.width());
            row = scratch;
        }
        jpeg_write_scanlines(&c.info, &row, 1);
        ReportRows(progress, y + 1, bitmap.height());
    }
    jpeg_finish_compress(&c.info);
    return true;
}

} // namespace

bool LoadJpegImage(const std::string& fileName, std::unique_ptr<Bitmap>& bitmap, std::vector<std::string>* warnings)
{
    FilePtr file = OpenForReading(fileName);
    const std::uint64_t fileSize = FileSizeOf(file.get());
    Decompressor d;
    std::vector<std::string> libraryWarnings;
    d.errors.warnings = &libraryWarnings;
    if (!ReadHeader(d, file.get()))
        Fail(fileName, d.errors.message);
    const std::int64_t w = d.info.output_width, h = d.info.output_height;
    // A Huffman-coded scan spends at least one bit on every 8 x 8 luminance block, so a file holds at
    // least w * h / 512 bytes; twice that margin still refuses headers that no file of this size
    // can fill. Arithmetic coding has no such floor.
    if (!d.info.arith_code)
        CheckClaimedSize(fileName, w, h, static_cast<std::uint64_t>(w * h / 1024), fileSize);

    auto result = std::make_unique<Bitmap>(NewImageBitmap(fileName, w, h, tPixelFormat::pf24bit));
    std::vector<std::uint8_t> cmykRow(d.info.out_color_space == JCS_CMYK ? static_cast<std::size_t>(w) * 4 : 0);
    if (!DecodeRows(d, result.get(), cmykRow.data()))
        Fail(fileName, d.errors.message);
    bitmap = std::move(result);
    if (warnings)
        for (const std::string& text : libraryWarnings)
            warnings->push_back("JPEG file " + fileName + ": " + text);
    return true;
}

void SaveJpegImage(const std::string& fileName, const Bitmap& bitmap, int quality, const tRowProgress& progress)
{
    if (bitmap.empty())
        throw KorvathError("Empty map cannot be_written to %s", {fileName});
    if (bitmap.width() > JPEG_MAX_DIMENSION || bitmap.height() > JPEG_MAX_DIMENSION)
        throw KorvathError("Map of %d x %d pixels is_too_large for_a JPEG file: %s",
                           {std::to_string(bitmap.width()), std::to_string(bitmap.height()), fileName});
    quality = std::clamp(quality, 1, 100);
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(bitmap.width()) * 3);
    TemporaryOutput out(fileName);
    Compressor c;
    if (!EncodeRows(c, out.stream(), bitmap, quality, scratch.data(), progress))
        out.fail(c.errors.message);
    if (std::ferror(out.stream()))
        out.fail("write error");
    out.commit();
}
