#pragma once
// JPEG files through libjpeg (libjpeg-turbo). libjpeg's own error handler would end the process; ours
// turns every error into a KorvathError with libjpeg's message and the file name. A truncated file
// still decodes (libjpeg pads the missing part with grey and only warns), unless its header claims
// more pixels than the file could possibly hold.

#include "imaging/Bitmap.h"

#include <memory>
#include <string>

// Decodes the file into `bitmap` (created when absent, replaced otherwise) as 24 bit. Greyscale and
// CMYK files become colour. Throws KorvathError when the file cannot be read or decoded; the bitmap
// variable is only replaced on success. Returns true.
bool LoadJpegImage(const std::string& fileName, std::unique_ptr<Bitmap>& bitmap);

// Writes a colour JPEG (4:2:0, optimised Huffman tables) of any bitmap format; quality 0..100, values
// outside are clamped, 0 giving libjpeg's lowest quality of 1.
void SaveJpegImage(const std::string& fileName, const Bitmap& bitmap, int quality);
