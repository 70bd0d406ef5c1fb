#include "imaging/ImageFileIo.h"

#include "platform/AtomicFile.h"
#include "platform/KorvathError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FilePtr OpenForReading(const std::string& path)
{
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file)
        throw KorvathError("File %s could_not be_opened: %s", {path, std::strerror(errno)});
    struct stat info {};
    if (::fstat(::fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode))
        throw KorvathError("File %s could_not be_opened: %s", {path, std::strerror(EISDIR)});
    return file;
}

std::uint64_t FileSizeOf(std::FILE* file)
{
    struct stat info {};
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

TemporaryOutput::TemporaryOutput(std::string targetPath)
    : targetPath_(std::move(targetPath)), temporaryPath_(TemporaryPathFor(targetPath_)), guard_(temporaryPath_)
{
    RemoveStaleTemporaries(targetPath_);
    stream_ = std::fopen(temporaryPath_.c_str(), "wb");
    if (!stream_)
        fail(std::strerror(errno));
}

TemporaryOutput::~TemporaryOutput()
{
    if (stream_)
        std::fclose(stream_);
    if (!committed_)
        std::remove(temporaryPath_.c_str());
}

void TemporaryOutput::releaseStream()
{
    if (stream_ && std::fclose(stream_) != 0) {
        stream_ = nullptr;
        fail(std::strerror(errno));
    }
    stream_ = nullptr;
}

void TemporaryOutput::write(const void* data, std::size_t size)
{
    if (size > 0 && std::fwrite(data, 1, size, stream_) != size)
        fail(std::strerror(errno ? errno : ENOSPC));
}

void TemporaryOutput::commit()
{
    if (stream_) {
        if (std::fflush(stream_) != 0)
            fail(std::strerror(errno));
        releaseStream();
    }
    // fsync before rename, or a crash right after it can leave an empty file under the target's name.
    const int fd = ::open(temporaryPath_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        fail(std::strerror(error));
    }
    ::close(fd);
    struct stat existing {};
    if (::stat(targetPath_.c_str(), &existing) == 0)
        ::chmod(temporaryPath_.c_str(), existing.st_mode & 07777);
    committed_ = true; // CommitTemporaryFile removes the temporary file itself when it fails
    CommitTemporaryFile(temporaryPath_, targetPath_);
}

void TemporaryOutput::fail(const std::string& reason) const
{
    throw KorvathError("File %s could_not be_written: %s", {targetPath_, reason});
}
