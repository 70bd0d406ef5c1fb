/*
 * Holds the program-wide settings and state, and derives the result pixel format from the stored
 * stitch pixel index.
 */
#include "app/Settings.h"

tSettings Settings;
std::string settingsFilePath;
uint8_t activeTask = 0;
tPixelFormat resultPixelFormat = tPixelFormat::pf16bit;

tPixelFormat PixelFormatOfStitchIndex(uint8_t stitchedMapPixelIx)
{
    switch (stitchedMapPixelIx) {
    case 1:
        return tPixelFormat::pf16bit;
    case 2:
        return tPixelFormat::pf24bit;
    // Index 0 and any unknown index give 8 bit.
    default:
        return tPixelFormat::pf8bit;
    }
}

void DeriveResultPixelFormat()
{
    resultPixelFormat = PixelFormatOfStitchIndex(Settings.stitch.stitchedMapPixelIx);
}
