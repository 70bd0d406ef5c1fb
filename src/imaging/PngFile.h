#pragma once
// PNG files through libpng, with an error handler that returns control instead of ending the
// process. Palette, grey, 16-bit and alpha PNGs all become 24 bit; alpha and transparency are dropped.

#include "imaging/Bitmap.h"
#include "imaging/RowProgress.h"

#include <memory>
#include <string>

// Decodes the file into `bitmap` (created when absent, replaced otherwise) as 24 bit. Throws
// KorvathError when the file cannot be read or decoded (a truncated file included); the bitmap
// variable is only replaced on success. Returns true.
bool LoadPngImage(const std::string& fileName, std::unique_ptr<Bitmap>& bitmap);

// zlib level for a quality of 0..100: the higher the quality, the less the (lossless) compression
// effort — 100 gives level 0, 0 gives level 9.
int PngCompressionLevel(int quality);

// An 8-bit bitmap becomes a palette PNG with the bitmap's colour table; every other format a 24-bit
// RGB PNG.
void SavePngImage(const std::string& fileName, const Bitmap& bitmap, int quality, const tRowProgress& progress = {});
