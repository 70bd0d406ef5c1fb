#pragma once
// File plumbing shared by the image readers and writers: opening with a clear error, the size check
// that rejects a header claiming far more pixels than its file could hold (before anything is
// allocated), and the temporary output file that only replaces its target once it is complete.

#include "platform/TemporaryFiles.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` for binary reading; throws KorvathError naming the file and the system's reason.
FilePtr OpenForReading(const std::string& path);

// Size of an open file in bytes.
std::uint64_t FileSizeOf(std::FILE* file);

// Throws when an image of width x height that needs at least `minimumFileBytes` bytes of file to be
// complete comes from a file of `fileBytes`. Callers derive the minimum from the format's best possible
// compression, so only impossible headers are refused.
void CheckClaimedSize(const std::string& path, std::int64_t width, std::int64_t height,
                      std::uint64_t minimumFileBytes, std::uint64_t fileBytes);

// A file written beside its target under a temporary name. commit() flushes it to disk and renames it
// over the target; destroying it uncommitted removes it, so a failed write leaves the old target as it
// was.
class TemporaryOutput {
public:
    explicit TemporaryOutput(std::string targetPath);
    ~TemporaryOutput();
    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;

    const std::string& temporaryPath() const { return temporaryPath_; }
    const std::string& targetPath() const { return targetPath_; }
    // The open stream, for writers that write through stdio; null after releaseStream().
    std::FILE* stream() const { return stream_; }
    // Closes the stream so a library can open the temporary path itself.
    void releaseStream();
    // Writes and throws KorvathError naming the target when the disk refuses.
    void write(const void* data, std::size_t size);
    void commit();

    [[noreturn]] void fail(const std::string& reason) const;

private:
    std::string targetPath_;
    std::string temporaryPath_;
    TemporaryFileGuard guard_; // removes the file when Ctrl-C or SIGTERM ends the process meanwhile
    std::FILE* stream_ = nullptr;
    bool committed_ = false;
};
