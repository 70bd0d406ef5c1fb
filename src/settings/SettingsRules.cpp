/*
 * Holds the settings dialog's decision rules as lookups with fallbacks. The unnamed enums give the
 * positions of the radio items.
 */
#include "settings/SettingsRules.h"

namespace {
enum : int { kBmp, kJpg, kPng, kTiff, kAllFiles };
enum : int { k8Bit, k16Bit, k24Bit };
} // namespace

int ShownFileFormatItem(uint8_t graphicFormat)
{
    if (graphicFormat == kAllFiles)
        return kJpg;
    // Values 0..3 map to themselves, and 5 or more, e.g. 7, map to -1.
    return graphicFormat <= kTiff ? graphicFormat : -1;
}

int CapturePixelItemForSaveFormat(int saveFormatItem, int pixelItem)
{
    if (saveFormatItem == kJpg && pixelItem == k16Bit)
        return k24Bit;
    if (saveFormatItem == kPng && pixelItem == k24Bit)
        return k16Bit;
    if (saveFormatItem == kTiff && pixelItem != k24Bit)
        return k24Bit;
    return pixelItem;
}

uint8_t UsableStitchedMapPixelIx(uint8_t stitchedMapPixelIx)
{
    // 0..3 pass unchanged, even 3, which PixelFormatOfStitchIndex treats as 8 bit; 7 gives 1.
    return stitchedMapPixelIx > 3 ? 1 : stitchedMapPixelIx;
}
