/*
 * Opens image files for reading, reports their size and refuses headers that claim more pixels
 * than the file could hold, each failure as a KorvathError naming the path.
 */
#include "imaging/ImageFileIo.h"

#include "platform/KorvathError.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

FilePtr OpenForReading(const std::string& path)
{
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw KorvathError("File %s could_not be_opened: %s", {path, std::strerror(errno)});
    struct stat info {};
    // A path naming a directory is refused with the text for EISDIR; when fstat itself fails, the
    // file is returned unchecked.
    if (::fstat(::fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode))
        throw KorvathError("File %s could_not be_opened: %s", {path, std::strerror(EISDIR)});
    return file;
}

std::uint64_t FileSizeOf(std::FILE* file)
{
    struct stat info {};
    // A failed fstat gives 0, so any positive minimum then fails CheckClaimedSize.
    if (::fstat(::fileno(file), &info) != 0 || info.st_size < 0)
        return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

void CheckClaimedSize(const std::string& path, std::int64_t width, std::int64_t height,
                      std::uint64_t minimumFileBytes, std::uint64_t fileBytes)
{
    if (minimumFileBytes > fileBytes)
        throw KorvathError("File %s claims %d x %d pixels but holds only %d bytes",
                           {path, std::to_string(width), std::to_string(height), std::to_string(fileBytes)});
}
