#pragma once
// Our own reader and writer of BMP files.
//
// Read: 1-, 4- and 8-bit palette files become 8-bit bitmaps that keep the file's colour table; 16-bit
// files (5-5-5, 5-6-5 or any bit fields) become 16-bit (5-6-5); 24- and 32-bit files become 24 bit
// (alpha dropped). Bottom-up and top-down rows; the info headers of 12, 40, 52, 56, 108 and 124
// bytes; run-length data of 8 and 4 bits. Embedded JPEG/PNG compression is refused with an error.
// Write: 8 bit (with the bitmap's colour table), 16 bit (5-6-5 bit fields) and 24 bit; a 32-bit bitmap
// is written as 24 bit.

#include "imaging/Bitmap.h"
#include "imaging/RowProgress.h"

#include <string>

// Throws KorvathError naming the file and the offending numbers for any file it cannot read.
Bitmap LoadBmpImage(const std::string& fileName);

void SaveBmpImage(const std::string& fileName, const Bitmap& bitmap, const tRowProgress& progress = {});
