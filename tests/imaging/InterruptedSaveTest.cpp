#include "imaging/ImageFileIo.h"
#include "imaging/ImageFiles.h"
#include "platform/AtomicFile.h"
#include "platform/TemporaryFiles.h"

#include "imaging/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child process that starts writing `target` through a temporary file, says so on `ready`, and
// waits there to be ended.
pid_t StartInterruptibleSave(const std::string& target, int ready)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    InstallInterruptCleanup();
    TemporaryOutput out(target);
    out.write("half a map", 10);
    std::fflush(out.stream());
    (void)!::write(ready, "x", 1);
    for (;;)
        ::pause();
}

bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

} // namespace

// Ctrl-C or SIGTERM during a save removes the temporary file and ends the process by that signal;
// a process killed outright leaves it, and the next save to the same target removes it. The old file
// stays whole in every case.
TEST(InterruptedSave, LeavesNoTemporaryFileAndTheOldMapWhole)
{
    TemporaryFolder folder;
    const std::string target = folder.file("result.png");
    SaveMapImage(target, PatternBitmap(20, 10), tGraphicFormat::Png, tPixelFormat::pf24bit, 50);
    const std::vector<std::uint8_t> old = ReadBytes(target);

    for (const int signal : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = StartInterruptibleSave(target, pipeEnds[1]);
        ASSERT_GT(child, 0);
        char byte = 0;
        ASSERT_EQ(::read(pipeEnds[0], &byte, 1), 1);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        const std::string temporary = target + ".tmp-" + std::to_string(child);
        ASSERT_TRUE(Exists(temporary));

        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal); // a shell reports 128 + the signal
        EXPECT_EQ(ReadBytes(target), old);
        EXPECT_EQ(Exists(temporary), signal == SIGKILL);
    }

    // Of the temporary files beside a target, the next save removes those of processes that are gone,
    // and no other: not one of a running process (init, pid 1), not one of another target.
    const std::string running = target + ".tmp-1", otherTarget = folder.file("other.png.tmp-999999999");
    WriteBytes(running, {1});
    WriteBytes(otherTarget, {1});
    WriteFileAtomically(target, "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 3);
    EXPECT_TRUE(Exists(running));
    EXPECT_TRUE(Exists(otherTarget));
}
