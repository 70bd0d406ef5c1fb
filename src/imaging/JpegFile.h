#pragma once
// JPEG files through libjpeg (libjpeg-turbo). libjpeg's own error handler would end the process; ours
// turns every error into a KorvathError with libjpeg's message and the file name. libjpeg only warns
// about a file that ends early or whose coded data is corrupt, and pads what it cannot decode with
// grey; such a map would join with a flat block in it, so those warnings are errors here too.

#include "imaging/Bitmap.h"
#include "imaging/RowProgress.h"

#include <memory>
#include <string>
#include <vector>

// Decodes the file into `bitmap` (created when absent, replaced otherwise) as 24 bit. Greyscale and
// CMYK files become colour. Throws KorvathError when the file cannot be read or decoded; the bitmap
// variable is only replaced on success. The warnings that leave the picture whole (extraneous bytes
// between markers, an unknown JFIF revision) go to `warnings` when given, one text naming the file
// each. Returns true.
bool LoadJpegImage(const std::string& fileName, std::unique_ptr<Bitmap>& bitmap,
                   std::vector<std::string>* warnings = nullptr);

// Writes a colour JPEG (4:2:0, optimised Huffman tables) of any bitmap format; quality 0..100, values
// outside are clamped, 0 giving libjpeg's lowest quality of 1.
void SaveJpegImage(const std::string& fileName, const Bitmap& bitmap, int quality, const tRowProgress& progress = {});
