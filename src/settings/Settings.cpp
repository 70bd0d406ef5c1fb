#include "settings/Settings.h"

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
    default:
        return tPixelFormat::pf8bit;
    }
}

void DeriveResultPixelFormat()
{
    resultPixelFormat = PixelFormatOfStitchIndex(Settings.stitch.stitchedMapPixelIx);
}

tUserStitchValues userStitchValues;

void ForceGridStitchSettings()
{
    if (!userStitchValues.forced)
        userStitchValues = {true, Settings.stitch.minimumCorrelation, Settings.stitch.continueSearch, Settings.stitch.previewFirst};
    Settings.stitch.minimumCorrelation = 100;
    Settings.stitch.continueSearch = 1;
    Settings.stitch.previewFirst = false;
}

void RestoreUserStitchSettings()
{
    if (!userStitchValues.forced)
        return;
    Settings.stitch.minimumCorrelation = userStitchValues.minimumCorrelation;
    Settings.stitch.continueSearch = userStitchValues.continueSearch;
    Settings.stitch.previewFirst = userStitchValues.previewFirst;
    userStitchValues.forced = false;
}

tSettings UserSettings()
{
    tSettings user = Settings;
    if (userStitchValues.forced) {
        user.stitch.minimumCorrelation = userStitchValues.minimumCorrelation;
        user.stitch.continueSearch = userStitchValues.continueSearch;
        user.stitch.previewFirst = userStitchValues.previewFirst;
    }
    return user;
}
