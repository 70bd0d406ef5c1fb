/*
 * Maps file names to graphic formats and extensions, and routes the loading and saving of single
 * maps to the BMP, JPEG, PNG and TIFF readers and writers. Loading picks the reader by
 * FileExtension and then converts to 8 or 24 bit. Saving converts a copy only when the pixel
 * format differs and picks the writer by tGraphicFormat.
 */
#include "imaging/ImageFiles.h"

#include "imaging/BmpFile.h"
#include "imaging/JpegFile.h"
#include "imaging/PixelConversion.h"
#include "imaging/PngFile.h"
#include "imaging/TiffFile.h"
#include "platform/KorvathError.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text)
{
    // Casting through unsigned char keeps std::tolower away from negative char values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

} // namespace

tPixelFormat PixelFormatOfIndex(int index)
{
    switch (index) {
    case 1: return tPixelFormat::pf16bit;
    case 2: return tPixelFormat::pf24bit;
    default: return tPixelFormat::pf8bit;
    }
}

std::string_view GraphicFileExtension(tGraphicFormat format)
{
    switch (format) {
    case tGraphicFormat::Bmp: return "bmp";
    case tGraphicFormat::Jpg: return "jpg";
    case tGraphicFormat::Png: return "png";
    case tGraphicFormat::Tif: return "tif";
    default: return "";
    }
}

tGraphicFormat GraphicFormatOf(const std::string& fileName)
{
    const auto first = fileName.find_first_not_of(' ');
    if (first == std::string::npos)
        return tGraphicFormat::AllFiles;
    const auto last = fileName.find_last_not_of(' ');
    // Only spaces are trimmed: "  map.PNG " becomes "map.PNG", whose last three characters give
    // Png; no dot is needed, so "mapbmp" gives Bmp too.
    const std::string_view trimmed = std::string_view(fileName).substr(first, last - first + 1);
    if (trimmed.size() < 3)
        return tGraphicFormat::AllFiles;
    const std::string_view ending = trimmed.substr(trimmed.size() - 3);
    for (const tGraphicFormat format : {tGraphicFormat::Bmp, tGraphicFormat::Jpg, tGraphicFormat::Png, tGraphicFormat::Tif})
        if (EqualsIgnoringCase(ending, GraphicFileExtension(format)))
            return format;
    return tGraphicFormat::AllFiles;
}

bool IsBmpFileName(const std::string& fileName)
{
    // Matches ".bmp" anywhere in the lowered name, so "a.BMP.txt" counts as well.
    return fileName.size() >= 5 && Lower(fileName).find(".bmp") != std::string::npos;
}

std::string FileExtension(const std::string& fileName)
{
    const auto slash = fileName.find_last_of('/');
    const auto dot = fileName.find_last_of('.');
    // Only '/' separates folders: in "dir.v2/file" the last dot lies before the slash, so the
    // extension is empty, while "a.b.tif" gives "tif".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return fileName.substr(dot + 1, 255);
}

bool LoadMapImage(const std::string& fileName, std::unique_ptr<Bitmap>& bitmap, bool singleMaps8bit,
                  std::vector<std::string>* warnings)
{
    const std::string extension = FileExtension(fileName);
    // The old bitmap is dropped before reading, so an unknown extension leaves a fresh 0 x 0
    // bitmap, which setPixelFormat then converts.
    bitmap = std::make_unique<Bitmap>();
    try {
        if (EqualsIgnoringCase(extension, "bmp")) {
            *bitmap = LoadBmpImage(fileName);
        } else if (EqualsIgnoringCase(extension, "jpg")) {
            LoadJpegImage(fileName, bitmap, warnings);
        } else if (EqualsIgnoringCase(extension, "png")) {
            LoadPngImage(fileName, bitmap);
        } else if (EqualsIgnoringCase(extension, "tif")) {
            // A TIFF that libtiff cannot open or decode is an error like any other unreadable map,
            // not an empty map that would go on into the stitch unnoticed.
            std::string reason;
            if (!LoadTiffImage(fileName, bitmap, &reason))
                throw KorvathError("TIFF file %s could_not be_read: %s", {fileName, reason});
        }
        try {
            // Conversion may allocate a converted copy; both ways that can fail are reported as
            // the same out-of-memory error naming the file.
            bitmap->setPixelFormat(singleMaps8bit ? tPixelFormat::pf8bit : tPixelFormat::pf24bit);
        } catch (const std::bad_alloc&) {
            throw KorvathError("Not_enough memory to_read %s", {fileName});
        } catch (const KorvathError&) { // the converted copy could not be allocated
            throw KorvathError("Not_enough memory to_read %s", {fileName});
        }
    } catch (...) {
        // Any failure, including the translated ones, leaves an empty bitmap in the caller's
        // variable before the exception goes on.
        bitmap = std::make_unique<Bitmap>();
        throw;
    }
    return true;
}

void SaveMapImage(const std::string& fileName, const Bitmap& bitmap, tGraphicFormat fileFormat, tPixelFormat pixelFormat,
                  int quality, const tRowProgress& progress)
{
    const Bitmap* source = &bitmap;
    Bitmap converted;
    // When the formats match, the caller's bitmap is written directly, with no copy.
    if (bitmap.format() != pixelFormat) {
        converted = ConvertedBitmap(bitmap, pixelFormat);
        source = &converted;
    }
    switch (fileFormat) {
    case tGraphicFormat::Bmp: SaveBmpImage(fileName, *source, progress); break;
    case tGraphicFormat::Jpg: SaveJpegImage(fileName, *source, quality, progress); break;
    case tGraphicFormat::Png: SavePngImage(fileName, *source, quality, progress); break;
    case tGraphicFormat::Tif: SaveTiffImage(fileName, *source, TiffCompression::Deflate, progress); break;
    default:
        // AllFiles and any value outside the four types end here.
        throw KorvathError("Unknown file format %d for %s", {std::to_string(static_cast<int>(fileFormat)), fileName});
    }
}

int StoredBitsPerPixel(tGraphicFormat fileFormat, tPixelFormat pixelFormat)
{
    const int bits = BitsPerPixel(pixelFormat);
    switch (fileFormat) {
    case tGraphicFormat::Jpg: return 24;
    case tGraphicFormat::Png:
    // Only 16 bit is widened: pf16bit to Png gives 24 and pf8bit stays 8, while JPEG gives 24 for
    // every input.
    case tGraphicFormat::Tif: return bits == 16 ? 24 : bits;
    default: return bits;
    }
}
