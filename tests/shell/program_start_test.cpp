/*
 * Launches the real executables as child processes and judges them from outside, by the files they
 * create and the text they print. Program owns the child and the read end of its standard error
 * pipe. UpWith and WaitForError poll against a deadline, so a program that hangs fails the test
 * instead of blocking it. One test lets both builds start in the test's home folder, one after the
 * other; the other test holds the instance lock itself and expects both builds to be refused.
 */
#include "base/folders.h"
#include "support/test_env.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A started program with its standard error readable.
class Program {
public:
    explicit Program(const char* path) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(pipeFds[1], STDERR_FILENO);
            close(pipeFds[0]);
            close(pipeFds[1]);
            execl(path, path, static_cast<char*>(nullptr));
            // Reached when execl fails. _exit leaves without running the exit handlers or flushing
            // the stdio buffers that the fork copied from the test process.
            _exit(127);
        }
        // The parent must give up its write end, or the pipe would never report end of file after
        // the child has gone.
        close(pipeFds[1]);
        stderr_ = pipeFds[0];
        // Non-blocking, so ReadError can take what is there and return; a blocking read on a
        // silent program would outlast every time limit.
        fcntl(stderr_, F_SETFL, O_NONBLOCK);
    }
    // Kills a child that has not been reaped yet and waits for it, so no zombie stays behind and
    // the next program starts after this one has ended.
    ~Program() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(stderr_);
    }

    // Drains standard error first, so the child cannot stall on a full pipe and a failing test has
    // its text to show. Once waitpid has reaped the child, pid_ becomes -1, which keeps the
    // destructor from signalling a process number the system may have given away again.
    bool Running() {
        ReadError();
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_)
            pid_ = -1;
        return pid_ > 0;
    }

    // Waits until the program has written Text to standard error.
    bool WaitForError(const std::string& text, std::chrono::seconds limit = 60s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            ReadError();
            if (error.find(text) != std::string::npos)
                return true;
            // Sleeps up to 50 ms but wakes as soon as output arrives.
            pollfd p{stderr_, POLLIN, 0};
            poll(&p, 1, 50);
        }
        return false;
    }

    std::string error;

private:
    void ReadError() {
        char buffer[4096];
        // Ends on 0 (end of file) as well as on -1, which a non-blocking read returns when the
        // pipe is empty for now.
        for (ssize_t n; (n = read(stderr_, buffer, sizeof buffer)) > 0;)
            error.append(buffer, size_t(n));
    }

    pid_t pid_ = -1;
    int stderr_ = -1;
};

std::set<std::string> Tree() {
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(sw::test::TestHome()))
        paths.insert(fs::relative(entry.path(), sw::test::TestHome()).string());
    return paths;
}

// True once the file exists while the program still runs; false when it ended first.
bool UpWith(Program& program, const fs::path& file, std::chrono::seconds limit = 60s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (fs::exists(file))
            return program.Running();
        if (!program.Running())
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

TEST(ProgramStart, EachBuildStartsIntoItsFrameAndStaysUp) {
    const fs::path system = sw::test::TestHome() / "System";
    {
        // The inner block ends this instance before the second build starts, as either build
        // refuses to run beside another.
        Program first(SONWICK_PROGRAM);
        // The frame writes the master volume into the global settings ini as it starts.
        ASSERT_TRUE(UpWith(first, system / "Plovera_D.ini")) << first.error;
        const auto tree = Tree();
        for (const char* path : {"System", "System/CONFIG", "SynthConfig",
                                 "Work/Wave/temp/Do not delete these files while Sonwick IS ACTIVE.Txt",
                                 "Work/Wave/offline", "Synth/Designs/FX/Reverb", "Waves/Drums/Hats"}) {
            EXPECT_TRUE(tree.count(path)) << path;
        }
        EXPECT_TRUE(first.Running());
    }
    Program second(SONWICK_L_PROGRAM);
    ASSERT_TRUE(UpWith(second, system / "Plovera_L.ini")) << second.error;
    EXPECT_TRUE(second.Running());
}

TEST(ProgramStart, ASecondInstanceIsRefusedAndTouchesNothing) {
    // The lock a running instance holds.
    NamedLock running(kInstanceMutexName);
    ASSERT_TRUE(running.TryLock());
    for (const char* path : {SONWICK_PROGRAM, SONWICK_L_PROGRAM}) {
        Program second(path);
        // The message box waits for its OK; the message is also on standard error.
        EXPECT_TRUE(second.WaitForError("Sonwick is already running - You can't start it twice !"))
            << second.error;
        // The refusal has to come before any folder or settings file is made.
        EXPECT_TRUE(fs::is_empty(sw::test::TestHome()));
    }
}

} // namespace
