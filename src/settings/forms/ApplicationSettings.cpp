/*
 * Defines the shared settings record and window state; results default to 16-bit until
 * DeriveResultPixelFormat runs.
 */
#include "settings/forms/ApplicationSettings.h"

#include "imaging/ImageFiles.h"

tSettings Settings;
std::string settingsFilePath;
uint8_t activeTask = 0;
tPixelFormat resultPixelFormat = tPixelFormat::pf16bit;

void DeriveResultPixelFormat()
{
    resultPixelFormat = PixelFormatOfIndex(Settings.stitch.stitchedMapPixelIx);
}
