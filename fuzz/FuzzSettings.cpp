// Fuzz target: the settings file, read as the program reads it at start.

#include "FuzzInput.h"
#include "settings/SettingsFile.h"
#include "platform/KorvathError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        (void)LoadSettings(FuzzInputFile(data, size, "ini"));
    } catch (const KorvathError&) {
    }
    return 0;
}
