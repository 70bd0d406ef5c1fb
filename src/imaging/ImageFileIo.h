#pragma once
// File plumbing shared by the image readers: opening with a clear error, and the size check that
// rejects a header claiming far more pixels than its file could hold (before anything is allocated).
// The writers write through TemporaryOutput (platform/AtomicFile.h).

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
