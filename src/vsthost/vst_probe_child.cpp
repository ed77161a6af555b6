#include "vsthost/vst_probe_child.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr char kProbeProgramName[] = "sonwick_vstprobe";
constexpr int kDefaultTimeoutMs = 10000;
// A report is a few short lines; a child that writes more is not answering the question.
constexpr std::size_t kMaxReportBytes = 64 * 1024;

std::mutex gProgramMutex;
std::string gProgramOverride;
std::atomic<int> gTimeoutMs{kDefaultTimeoutMs};
std::atomic<int> gProbesStarted{0};

struct TChildOutput {
    std::string Text;
    bool TimedOut = false;
};

TChildOutput ReadUntilEnd(int fd, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    TChildOutput output;
    char buffer[4096];
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            output.TimedOut = true;
            return output;
        }
        pollfd entry{fd, POLLIN, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return output;
        if (output.Text.size() < kMaxReportBytes)
            output.Text.append(buffer, static_cast<std::size_t>(got));
    }
}

// "10 seconds", "0.3 seconds", "1 second".
std::string Seconds(int milliseconds) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", milliseconds / 1000.0);
    return std::string(number) + (milliseconds == 1000 ? " second" : " seconds");
}

} // namespace

std::string VstProbeProgram() {
    {
        std::lock_guard lock(gProgramMutex);
        if (!gProgramOverride.empty())
            return gProgramOverride;
    }
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path() / kProbeProgramName).string();
}

void SetVstProbeProgram(const std::string& Path) {
    std::lock_guard lock(gProgramMutex);
    gProgramOverride = Path;
}

void SetVstProbeTimeoutMs(int TimeoutMs) {
    gTimeoutMs = TimeoutMs > 0 ? TimeoutMs : kDefaultTimeoutMs;
}

int VstProbesStarted() {
    return gProbesStarted;
}

TVstProbeReport RunVstProbe(const std::string& LibraryPath, const TVstOpeningFormat& Format) {
    TVstProbeReport report;
    const std::string program = VstProbeProgram();
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return report;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Its own process group, so that a hanging child is killed with whatever it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::string arguments[] = {program, LibraryPath, std::to_string(Format.SampleRate),
                               std::to_string(Format.BlockLength)};
    char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(), arguments[3].data(),
                    nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return report;
    }
    ++gProbesStarted;
    report.Started = true;
    const TChildOutput output = ReadUntilEnd(pipeFds[0], gTimeoutMs);
    close(pipeFds[0]);
    if (output.TimedOut)
        kill(-child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const bool exitedCleanly = !output.TimedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!exitedCleanly || !ParseVstProbeReport(output.Text, report)) {
        const std::string stage = VstOpeningStagePhrase(LastVstProbeStage(output.Text));
        report = TVstProbeReport{};
        report.Started = true;
        report.TimedOut = output.TimedOut;
        report.Reason = output.TimedOut
                            ? "it did not answer within " + Seconds(gTimeoutMs) + " while " + stage
                            : "it crashed while " + stage;
    }
    return report;
}
