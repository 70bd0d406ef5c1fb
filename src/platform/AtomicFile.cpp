/*
 * Replaces a file whole or not at all. TemporaryOutput writes into a file named by
 * TemporaryPathFor beside the target, and commit() flushes and fsyncs it, copies the target's
 * permission bits and renames it over the target. Until commit succeeds, the destructor removes
 * the temporary file, and the guard removes it if SIGINT or SIGTERM ends the process first.
 */
#include "platform/AtomicFile.h"

#include "platform/KorvathError.h"
#include "platform/TemporaryFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void FailWriting(const std::string& path, int error)
{
    throw KorvathError("File %s could_not be_written: %s", {path, std::strerror(error)});
}

// Renames the finished temporary file over `path`; on failure removes the temporary file and throws.
void CommitTemporaryFile(const std::string& temporaryPath, const std::string& path)
{
    if (std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        // errno is saved first because std::remove may overwrite it before the message is built.
        const int error = errno;
        std::remove(temporaryPath.c_str());
        FailWriting(path, error);
    }
}

} // namespace

std::string TemporaryPathFor(const std::string& path)
{
    // The process id keeps concurrent writers apart and lets RemoveStaleTemporaries find
    // leftovers: "grid.kml" written by process 4242 becomes "grid.kml.tmp-4242".
    return path + ".tmp-" + std::to_string(::getpid());
}

void WriteFileAtomically(const std::string& path, std::string_view data)
{
    TemporaryOutput out(path);
    out.write(data.data(), data.size());
    out.commit();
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
        // The pointer is cleared before throwing, so the destructor does not close the failed
        // stream a second time.
        stream_ = nullptr;
        fail(std::strerror(errno));
    }
    stream_ = nullptr;
}

void TemporaryOutput::write(const void* data, std::size_t size)
{
    // A short write that leaves errno at zero is reported as a full disk.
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
