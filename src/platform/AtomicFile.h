#pragma once
// Writing a file so that it is either wholly replaced or left untouched: the data goes to a temporary
// file beside the target, is flushed to disk, and is renamed over the target. A full disk or a
// missing folder raises a KorvathError naming the target; the old file stays whole.

#include <string>
#include <string_view>

void WriteFileAtomically(const std::string& path, std::string_view data);

// The temporary name used beside `path` while it is written; exposed for tests and for writers that
// stream large files themselves (they write here, then call CommitTemporaryFile).
std::string TemporaryPathFor(const std::string& path);

// Renames the finished temporary file over `path`; on failure removes the temporary file and throws.
void CommitTemporaryFile(const std::string& temporaryPath, const std::string& path);
