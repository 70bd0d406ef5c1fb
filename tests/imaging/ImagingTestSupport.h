#pragma once
// Small helpers for the imaging tests: a private temporary folder, raw file writing, and generated
// bitmaps with a known pattern.

#include "imaging/Bitmap.h"
#include "imaging/PixelConversion.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvath-imaging-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 24-bit bitmap whose every pixel differs from its neighbours: red from x, green from y, blue from
// both.
inline Bitmap PatternBitmap(int width, int height)
{
    Bitmap bitmap(width, height, tPixelFormat::pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.setPixelColour(x, y, MakeColour((x * 37) & 255, (y * 53) & 255, (x * 11 + y * 7) & 255));
    return bitmap;
}

// The pattern in `format`, converted through the library's own conversion.
inline Bitmap PatternBitmapIn(tPixelFormat format, int width, int height)
{
    return ConvertedBitmap(PatternBitmap(width, height), format);
}

// True when both have the same format, size and pixel colours.
inline bool SamePixels(const Bitmap& a, const Bitmap& b)
{
    if (a.width() != b.width() || a.height() != b.height() || a.format() != b.format())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixelColour(x, y) != b.pixelColour(x, y))
                return false;
    return true;
}
