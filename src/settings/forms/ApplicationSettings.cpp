#include "settings/forms/ApplicationSettings.h"

tSettings Settings;
std::string settingsFilePath;
uint8_t activeTask = 0;
tPixelFormat resultPixelFormat = tPixelFormat::pf16bit;

void DeriveResultPixelFormat()
{
    resultPixelFormat = PixelFormatOfStitchIndex(Settings.stitch.stitchedMapPixelIx);
}
