#include "platform/AtomicFile.h"

#include "platform/KorvathError.h"
#include "platform/TemporaryFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void FailWriting(const std::string& path, int error)
{
    throw KorvathError("File %s could_not be_written: %s", {path, std::strerror(error)});
}

} // namespace

std::string TemporaryPathFor(const std::string& path)
{
    return path + ".tmp-" + std::to_string(::getpid());
}

void CommitTemporaryFile(const std::string& temporaryPath, const std::string& path)
{
    if (std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        const int error = errno;
        std::remove(temporaryPath.c_str());
        FailWriting(path, error);
    }
}

void WriteFileAtomically(const std::string& path, std::string_view data)
{
    RemoveStaleTemporaries(path);
    const std::string temporary = TemporaryPathFor(path);
    const TemporaryFileGuard guard(temporary);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        FailWriting(path, errno);
    // A replaced file keeps its permissions.
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);

    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, p, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : ENOSPC;
            ::close(fd);
            std::remove(temporary.c_str());
            FailWriting(path, error);
        }
        p += written;
        left -= static_cast<size_t>(written);
    }
    // fsync before rename: otherwise a crash right after the rename can leave an empty file.
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        const int error = synced ? errno : syncError;
        std::remove(temporary.c_str());
        FailWriting(path, error);
    }
    CommitTemporaryFile(temporary, path);
}
