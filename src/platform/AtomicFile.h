#pragma once
// Writing a file so that it is either wholly replaced or left untouched: the data goes to a temporary
// file beside the target, is flushed to disk, and is renamed over the target. A full disk or a
// missing folder raises a KorvathError naming the target; the old file stays whole.

#include "platform/TemporaryFiles.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

void WriteFileAtomically(const std::string& path, std::string_view data);

// The temporary name used beside `path` while it is written; exposed for tests.
std::string TemporaryPathFor(const std::string& path);

// For writers that stream a large file themselves: a file written beside its target under a temporary
// name. commit() flushes it to disk and renames it over the target; destroying it uncommitted removes
// it, so a failed write leaves the old target as it was.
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
