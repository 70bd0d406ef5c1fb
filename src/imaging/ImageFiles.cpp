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

int GraphicFormatIndex(const std::string& fileName)
{
    const auto first = fileName.find_first_not_of(' ');
    if (first == std::string::npos)
        return kAllFilesIndex;
    const auto last = fileName.find_last_not_of(' ');
    const std::string_view trimmed = std::string_view(fileName).substr(first, last - first + 1);
    if (trimmed.size() < 3)
        return kAllFilesIndex;
    const std::string_view ending = trimmed.substr(trimmed.size() - 3);
    for (int i = 0; i < kAllFilesIndex; ++i)
        if (EqualsIgnoringCase(ending, kGraphicFileExtensions[static_cast<std::size_t>(i)]))
            return i;
    return kAllFilesIndex;
}

bool IsBmpFileName(const std::string& fileName)
{
    return fileName.size() >= 5 && Lower(fileName).find(".bmp") != std::string::npos;
}

std::string FileExtension(const std::string& fileName)
{
    const auto slash = fileName.find_last_of('/');
    const auto dot = fileName.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return fileName.substr(dot + 1, 255);
}

bool LoadMapImage(const std::string& fileName, std::unique_ptr<Bitmap>& bitmap, bool singleMaps8bit,
                  std::vector<std::string>* warnings)
{
    const std::string extension = FileExtension(fileName);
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
            bitmap->setPixelFormat(singleMaps8bit ? tPixelFormat::pf8bit : tPixelFormat::pf24bit);
        } catch (const std::bad_alloc&) {
            throw KorvathError("Not_enough memory to_read %s", {fileName});
        } catch (const KorvathError&) { // the converted copy could not be allocated
            throw KorvathError("Not_enough memory to_read %s", {fileName});
        }
    } catch (...) {
        bitmap = std::make_unique<Bitmap>();
        throw;
    }
    return true;
}

void SaveMapImage(const std::string& fileName, const Bitmap& bitmap, int graphicFormatIndex, int pixelIndex, int quality,
                  const tRowProgress& progress)
{
    const tPixelFormat format = PixelFormatOfIndex(pixelIndex);
    const Bitmap* source = &bitmap;
    Bitmap converted;
    if (bitmap.format() != format) {
        converted = ConvertedBitmap(bitmap, format);
        source = &converted;
    }
    switch (graphicFormatIndex) {
    case 0: SaveBmpImage(fileName, *source, progress); break;
    case 1: SaveJpegImage(fileName, *source, quality, progress); break;
    case 2: SavePngImage(fileName, *source, quality, progress); break;
    case 3: SaveTiffImage(fileName, *source, TiffCompression::Deflate, progress); break;
    default: throw KorvathError("Unknown file format %d for %s", {std::to_string(graphicFormatIndex), fileName});
    }
}

int StoredBitsPerPixel(int graphicFormatIndex, int pixelIndex)
{
    const tPixelFormat format = PixelFormatOfIndex(pixelIndex);
    const int bits = format == tPixelFormat::pf8bit ? 8 : format == tPixelFormat::pf16bit ? 16 : 24;
    switch (graphicFormatIndex) {
    case 1: return 24;
    case 2:
    case 3: return bits == 16 ? 24 : bits;
    default: return bits;
    }
}
