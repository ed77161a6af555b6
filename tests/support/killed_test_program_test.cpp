// The test support's promise to a machine that runs tests: a test program killed in the middle of
// a test (a time-out, a crash) leaves no process, no lock and no folder behind.
#include "support/child_process.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The processes below Pid, its children's children included.
std::vector<pid_t> Descendants(pid_t pid) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::istringstream children(sw::test::FileText(task.path() / "children"));
        for (pid_t child = 0; children >> child;) {
            found.push_back(child);
            const std::vector<pid_t> below = Descendants(child);
            found.insert(found.end(), below.begin(), below.end());
        }
    }
    return found;
}

// The process's state letter ('T' when stopped by a signal), 0 when it is gone.
char State(pid_t pid) {
    const std::string stat = sw::test::FileText("/proc/" + std::to_string(pid) + "/stat");
    const size_t name = stat.rfind(')');
    return name == std::string::npos || name + 2 >= stat.size() ? 0 : stat[name + 2];
}

std::string Describe(pid_t pid) {
    std::string command = sw::test::FileText("/proc/" + std::to_string(pid) + "/cmdline");
    for (char& c : command)
        c = c == '\0' ? ' ' : c;
    return std::to_string(pid) + " (" + State(pid) + ") " + command + "\n";
}

// The lines of /proc/locks of file locks (flock) that the process took and that someone still holds.
std::string FileLocksTakenBy(pid_t pid) {
    std::istringstream locks(sw::test::FileText("/proc/locks"));
    std::string held;
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string id, kind, mode, access;
        pid_t owner = 0;
        if (fields >> id >> kind >> mode >> access >> owner && kind == "FLOCK" && owner == pid)
            held += line + "\n";
    }
    return held;
}

// Ends the subreaper state of this process when the test ends.
struct Subreaper {
    Subreaper() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~Subreaper() {
        for (const pid_t left : Descendants(getpid()))
            kill(left, SIGKILL);
        while (waitpid(-1, nullptr, 0) > 0) {
        }
        prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
};

constexpr char kHeldClientTest[] =
    "--gtest_filter=JackClientTest.AClientThatReadsNoNoticesDoesNotStallTheServerWhilePeriodsRunLate";

// The JACK client test holds a helper process stopped while its server runs. Killed in that state,
// the test program left the helper stopped for good, and the server waited minutes on the dead
// test's clients before it stopped. Its temporary folder, removed as it exits, stayed.
TEST(KilledTestProgram, LeavesNoProcessNoLockAndNoFolderBehind) {
    // Orphans of the killed program come to this process instead of init, so that none is missed
    // and none of another test's is taken for one of its.
    const Subreaper subreaper;
    const fs::path log = sw::test::ScratchDir() / "killed-program.log";
    const int output = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(output, 0);
    // Where the program and its helper make their temporary folders.
    const fs::path temporary = sw::test::ScratchDir() / "tmp";
    fs::create_directory(temporary);
    const pid_t program =
        sw::test::SpawnChild({SW_TEST_PLATFORM, kHeldClientTest}, output, {"TMPDIR=" + temporary.string()});
    close(output);
    ASSERT_GT(program, 0);
    pid_t helper = 0;
    const auto started = std::chrono::steady_clock::now();
    while (helper == 0 && State(program) != 'Z' && std::chrono::steady_clock::now() - started < 240s) {
        for (const pid_t below : Descendants(program))
            helper = State(below) == 'T' ? below : helper;
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_NE(helper, 0) << "the test's helper was never stopped:\n" << sw::test::FileText(log);
    std::string processes;
    for (const pid_t below : Descendants(program))
        processes += Describe(below);

    const auto killed = std::chrono::steady_clock::now();
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    std::vector<pid_t> left;
    for (;;) {
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        left = Descendants(getpid());
        if (left.empty() || std::chrono::steady_clock::now() - killed > 10s)
            break;
        std::this_thread::sleep_for(20ms);
    }
    std::string remaining;
    for (const pid_t process : left)
        remaining += Describe(process);
    EXPECT_EQ(remaining, "") << "10 s after the test program was killed; its processes were:\n" << processes;
    EXPECT_EQ(FileLocksTakenBy(program), "") << "a lock the killed program took is still held";
    std::string folders;
    for (const auto& folder : fs::directory_iterator(temporary))
        folders += folder.path().string() + "\n";
    EXPECT_EQ(folders, "") << "10 s after the test program was killed";
}

} // namespace
