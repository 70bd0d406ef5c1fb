#pragma once
// Image files as the program sees them: which file types it reads (chosen by extension), the
// pixel-format index of settings and dialogs, the calibration file formats offered beside a saved map,
// and the one entry point that loads a single map.

#include "imaging/Bitmap.h"
#include "imaging/RowProgress.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The graphic file types, numbered as the settings file and the dialogs' lists keep them; AllFiles
// is the open dialog's "all files" (and a name of no type the program writes).
enum class tGraphicFormat : uint8_t { Bmp = 0, Jpg = 1, Png = 2, Tif = 3, AllFiles = 4 };

// "bmp", "jpg", "png", "tif"; empty for AllFiles and any number outside the types.
std::string_view GraphicFileExtension(tGraphicFormat format);

struct CalibrationFormat {
    std::string_view extension;
    std::string_view name;
};
// Index 0 is "none"; 1..8 match the save dialog's check boxes and the calibration-format setting.
inline constexpr std::array<CalibrationFormat, 9> kCalibrationFormats = {{
    {"*", "none"},
    {"map", "Ozi Explorer 2.2"},
    {"cal", "Touratech QV 4"},
    {"geo", "GPS Tracker (Atlas)"},
    {"gmw", "Global Mapper 1.0"},
    {"jpr", "Fugawi"},
    {"jgw", "World-file"},
    {"tab", "Mapinfo"},
    {"mcx", "GPSdash2"},
}};

// The pixel-format index of the settings and the dialogs: 0 -> 8 bit, 1 -> 16 bit, 2 -> 24 bit,
// anything else -> 8 bit.
tPixelFormat PixelFormatOfIndex(int index);

// By the last three characters of the trimmed name, ignoring case; AllFiles when none matches or
// fewer than three characters remain ("x.jpeg" gives AllFiles).
tGraphicFormat GraphicFormatOf(const std::string& fileName);

// True when the name has at least 5 characters and contains ".bmp" anywhere, ignoring case.
bool IsBmpFileName(const std::string& fileName);

// The extension of the file name's last path component: the text after its last "." (at most 255
// characters), empty without one. A dot in a folder name does not count.
std::string FileExtension(const std::string& fileName);

// Loads a single map. `bitmap` is replaced by a new empty bitmap first (also when reading then fails),
// the file is read by its extension ("bmp", "jpg", "png", "tif", any case; every other extension reads
// nothing and leaves the bitmap 0 x 0), and the result is brought to 8 bit when `singleMaps8bit`
// (the setting of that name) is set, otherwise to 24 bit; an 8-bit BMP keeps its own palette. A file
// that cannot be read, or that passes the size limits (ImageSizeLimit.h), throws KorvathError naming
// the file, and the variable holds the empty bitmap. Warnings about a picture that was read whole
// (see LoadJpegImage) are added to `warnings` when given. Returns true.
bool LoadMapImage(const std::string& fileName, std::unique_ptr<Bitmap>& bitmap, bool singleMaps8bit,
                  std::vector<std::string>* warnings = nullptr);

// Writes `bitmap` as file type `fileFormat` (not AllFiles) after bringing a copy of it to
// `pixelFormat` when it differs. `quality` 0..100: JPEG quality, PNG compression effort (see
// PngCompressionLevel); BMP and TIFF ignore it. The file appears whole or not at all.
// `progress` hears of the rows written; when it answers false the writing stops with tWorkCancelled
// and no file is left.
void SaveMapImage(const std::string& fileName, const Bitmap& bitmap, tGraphicFormat fileFormat, tPixelFormat pixelFormat,
                  int quality, const tRowProgress& progress = {});

// The bits per pixel SaveMapImage's file holds for a pixel format: BMP holds all three; JPEG only 24
// (an 8- or 16-bit map is written with its colours in 24 bits); PNG and TIFF hold 8 (with the
// palette) and 24, so 16 bit is written in 24.
int StoredBitsPerPixel(tGraphicFormat fileFormat, tPixelFormat pixelFormat);
