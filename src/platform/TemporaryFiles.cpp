#include "platform/TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <signal.h>
#include <unistd.h>

namespace {

// A fixed table, so that the signal handler reads it without locks or allocation. A slot's path is
// only read once the slot says it is complete.
enum SlotState : int { kFree = 0, kFilling = 1, kReady = 2 };
struct Slot {
    std::atomic<int> state{kFree};
    char path[4096];
};
constexpr int kSlots = 32;
Slot slots[kSlots];
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void RemoveTemporariesAndDie(int signal)
{
    const int savedErrno = errno;
    for (Slot& slot : slots)
        if (slot.state.load() == kReady)
            ::unlink(slot.path);
    errno = savedErrno;
    // Blocked while this handler runs, the signal ends the process by its default action on return.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

} // namespace

TemporaryFileGuard::TemporaryFileGuard(const std::string& path)
{
    if (path.size() >= sizeof slots[0].path)
        return;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (slots[i].state.compare_exchange_strong(expected, kFilling)) {
            std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
            slots[i].state.store(kReady);
            slot_ = i;
            return;
        }
    }
}

TemporaryFileGuard::~TemporaryFileGuard()
{
    if (slot_ >= 0)
        slots[slot_].state.store(kFree);
}

void InstallInterruptCleanup()
{
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndDie;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM})
        ::sigaction(signal, &action, nullptr);
}

void RemoveStaleTemporaries(const std::string& targetPath)
{
    namespace fs = std::filesystem;
    const fs::path target(targetPath);
    const std::string prefix = target.filename().string() + ".tmp-";
    std::error_code error;
    fs::directory_iterator entries(target.has_parent_path() ? target.parent_path() : fs::path("."), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        // A live process of that number, ours or another's, may be writing it; only a gone one is stale.
        if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) {
            std::error_code ignored;
            fs::remove(entries->path(), ignored);
        }
    }
}
