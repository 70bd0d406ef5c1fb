/*
 * Turns stitchedMapPixelIx into a pixel format: 1 gives 16 bit, 2 gives 24 bit, and any other
 * value 8 bit.
 */
#include "settings/Settings.h"

tPixelFormat PixelFormatOfStitchIndex(uint8_t stitchedMapPixelIx)
{
    switch (stitchedMapPixelIx) {
    case 1:
        return tPixelFormat::pf16bit;
    case 2:
        return tPixelFormat::pf24bit;
    default:
        return tPixelFormat::pf8bit;
    }
}
