#pragma once
// The readers read files by name, so each fuzz input becomes a file: one private folder per process,
// one file in it rewritten for every input, the folder removed when the process ends normally.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline std::string FuzzInputFile(const std::uint8_t* data, std::size_t size, const char* extension)
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvath-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        static std::string removeAtExit = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        return pattern;
    }();
    const std::string path = folder + "/input." + extension;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}
