// Fuzz target: one image file type (KORVATH_FUZZ_EXTENSION: bmp, jpg, png or tif) through the loader
// every single map goes through, 8-bit conversion included. A KorvathError is the right answer to a
// bad file; anything else (a crash, a sanitizer report, running out of memory or time) is a finding.

#include "FuzzInput.h"
#include "imaging/ImageFiles.h"
#include "platform/KorvathError.h"

#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<Bitmap> bitmap;
    std::vector<std::string> warnings;
    try {
        LoadMapImage(FuzzInputFile(data, size, KORVATH_FUZZ_EXTENSION), bitmap, true, &warnings);
    } catch (const KorvathError&) {
    }
    return 0;
}
