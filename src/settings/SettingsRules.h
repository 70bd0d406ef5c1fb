#pragma once
// Rules of the settings dialog that are decisions rather than pictures.

#include <cstdint>

// File-type radio groups have four items (bmp, jpg, png, tiff); the stored value 4 ("all files" in
// the single-map open dialog) is shown as jpg. Any other value outside the items shows no item (-1).
int ShownFileFormatItem(uint8_t graphicFormat);

// Captured images: jpg cannot hold 16-bit pixels as such and tiff is written in 24 bit, so these go to
// 24 bit; png of 24 bit goes to 16 bit. Returns the pixel-format item (0 8, 1 16, 2 24) to show.
int CapturePixelItemForSaveFormat(int saveFormatItem, int pixelItem);

// The result pixel format index the dialog works with: a value above 3 becomes 1 (16 bit).
uint8_t UsableStitchedMapPixelIx(uint8_t stitchedMapPixelIx);
