// Fuzz target: a grid pattern file as the grid stitch reads it.

#include "FuzzInput.h"
#include "placemarks/GridPattern.h"
#include "platform/IniFile.h"
#include "platform/KorvathError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const tGridPattern pattern = ReadGridPattern(IniFile(FuzzInputFile(data, size, "pgp")));
        (void)pattern.images();
    } catch (const KorvathError&) {
    }
    return 0;
}
