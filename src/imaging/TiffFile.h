#pragma once
// TIFF files through libtiff. Reading goes through libtiff's RGBA interface, so every layout libtiff
// knows (strips or tiles, any compression, palette, grey, CMYK, YCbCr) reads the same way; libtiff's
// warnings and errors are caught per file and never printed.

#include "imaging/Bitmap.h"
#include "imaging/RowProgress.h"

#include <memory>
#include <string>

// Decodes the file into `bitmap` (created when absent) as 32 bit, the image's first row as the
// bitmap's top row, red, green and blue in the bitmap's blue-green-red byte order. False when libtiff
// cannot open the file or reports an error while decoding (the bitmap then keeps what was decoded);
// `error`, when given, receives libtiff's message. Throws KorvathError only when the image passes the size
// limits, memory runs out or the header claims more pixels than the file could hold.
bool LoadTiffImage(const std::string& fileName, std::unique_ptr<Bitmap>& bitmap, std::string* error = nullptr);

enum class TiffCompression { Deflate, Lzw };

// Strips of about 64 KiB with a horizontal predictor; 8-bit bitmaps as palette TIFFs with their colour
// table, everything else as 8-bit RGB. A file that could pass 4 GiB is written as BigTIFF.
void SaveTiffImage(const std::string& fileName, const Bitmap& bitmap, TiffCompression compression = TiffCompression::Deflate,
                   const tRowProgress& progress = {});

// Whether SaveTiffImage writes BigTIFF for a bitmap of this many bytes per row and rows.
bool NeedsBigTiff(std::uint64_t rowBytes, std::uint64_t rows);
