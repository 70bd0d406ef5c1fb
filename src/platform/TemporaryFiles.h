#pragma once
// The temporary files that stand beside a target while it is written ("TARGET.tmp-PID"), and what
// removes them when the write cannot finish: the process ended by Ctrl-C or SIGTERM removes its own on
// the way out; one killed outright leaves its file, which the next save to the same target removes
// once that process is gone. The target itself is only ever replaced by a finished file.

#include <string>

// Names `path` as a temporary file for the interrupt cleanup while it lives. Create the guard before
// the file, so that no moment leaves the file unnamed.
class TemporaryFileGuard {
public:
    explicit TemporaryFileGuard(const std::string& path);
    ~TemporaryFileGuard();
    TemporaryFileGuard(const TemporaryFileGuard&) = delete;
    TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

private:
    int slot_ = -1;
};

// From now on SIGINT and SIGTERM remove every guarded temporary file and then end the process by the
// same signal, so that its exit status is the conventional one (130, 143 in a shell).
void InstallInterruptCleanup();

// Removes "TARGET.tmp-PID" files beside `targetPath` whose process no longer runs.
void RemoveStaleTemporaries(const std::string& targetPath);
