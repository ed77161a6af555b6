#include "vsthost/vst_probe_child.h"

#include "platform/thread_times.h"
#include "vsthost/vst_probe_limits.h"

#include <algorithm>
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
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr char kProbeProgramName[] = "sonwick_vstprobe";
constexpr int kDefaultTimeoutMs = 10000;

std::mutex gProgramMutex;
std::string gProgramOverride;
std::atomic<int> gTimeoutMs{kDefaultTimeoutMs};
// 0: the clock's time that goes with the stage time.
std::atomic<int> gClockMs{0};
std::atomic<int> gProbesStarted{0};

using Clock = std::chrono::steady_clock;

// How long after the check's time on the clock the program still waits for the helper, which
// then ends the processes the plug-in started.
constexpr auto kEndingMargin = std::chrono::seconds(5);

// The helper judges the plug-in's time itself and ends whatever the plug-in started; the program
// gives up on the helper only when the helper itself has stopped: its threads (it looks at the
// plug-in many times a second) have done nothing for a stage's time, or it has ended without the
// report's end. A helper held by a tracer has not stopped by itself: a sanitizer build's leak
// check at its exit holds every thread while it reads the memory. And whatever the helper does,
// the program waits for it no longer than the check's time on the clock and a margin for its
// ending.
class THelperWatch {
public:
    THelperWatch(pid_t helper, const TVstProbeTimes& times)
        : helper_(helper), stageTime_(times.Stage), activity_(Clock::now()), traced_(Clock::now()),
          deadline_(Clock::now() + times.Clock + kEndingMargin) {}

    bool Stopped() {
        const Clock::time_point now = Clock::now();
        const TThreadTimes threads = ReadThreadTimes(helper_);
        activity_.Look(now, threads);
        if (std::any_of(threads.begin(), threads.end(),
                        [](const auto& thread) { return thread.second.State == 't'; }))
            traced_ = now;
        late_ = late_ || now >= deadline_;
        return late_ || now - std::max(activity_.LastMoved(), traced_) >= stageTime_;
    }
    // It was given up for the clock.
    bool Late() const { return late_; }

private:
    pid_t helper_;
    std::chrono::milliseconds stageTime_;
    TThreadActivity activity_;
    // The last look that found it held by a tracer.
    Clock::time_point traced_;
    Clock::time_point deadline_;
    bool late_ = false;
};

// How long a read waits before the helper is looked at again.
constexpr int kLookStepMs = 100;

// The stage lines and the report, up to the report's last line: a process the plug-in forked
// holds the pipe open after the helper has written it, so its end may be long in coming.
// Empty-handed once the helper has stopped.
std::string ReadReport(int fd, THelperWatch& helper) {
    std::string text;
    char buffer[4096];
    while (!VstProbeReportEnded(text) && !helper.Stopped()) {
        pollfd entry{fd, POLLIN, 0};
        const int ready = poll(&entry, 1, kLookStepMs);
        if (ready <= 0)
            continue;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (text.size() < kVstProbeMaxReportBytes)
            text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

enum class TChildState { Ended, Running, Gone };

// Waits until the child has ended, without reaping it, or has stopped. Gone: it is no longer this
// process's to wait for (something else reaped it).
TChildState WaitForEnd(pid_t child, THelperWatch& helper) {
    constexpr auto kStep = std::chrono::milliseconds(2);
    while (true) {
        siginfo_t info{};
        const int waited = waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT);
        if (waited == 0 && info.si_pid == child)
            return TChildState::Ended;
        if (waited < 0 && errno != EINTR)
            return TChildState::Gone;
        if (helper.Stopped())
            return TChildState::Running;
        std::this_thread::sleep_for(kStep);
    }
}

// "10 seconds", "0.3 seconds", "1 second", "4 minutes".
std::string Seconds(std::chrono::milliseconds time) {
    if (time >= std::chrono::minutes(2) && time % std::chrono::minutes(1) == time.zero())
        return std::to_string(time / std::chrono::minutes(1)) + " minutes";
    char number[32];
    std::snprintf(number, sizeof number, "%g", static_cast<double>(time.count()) / 1000.0);
    return std::string(number) + (time == std::chrono::seconds(1) ? " second" : " seconds");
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

void SetVstProbeClockMs(int ClockMs) {
    gClockMs = std::max(ClockMs, 0);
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
    // Its own process group, so that a child stuck past its grace is killed with whatever it
    // started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const std::chrono::milliseconds stageTime(gTimeoutMs);
    const TVstProbeTimes times = VstProbeTimes(stageTime, gClockMs > 0 ? std::chrono::milliseconds(gClockMs)
                                                                       : VstProbeClockTime(stageTime));
    std::string arguments[] = {program,
                               LibraryPath,
                               std::to_string(Format.SampleRate),
                               std::to_string(Format.BlockLength),
                               std::to_string(times.Stage.count()),
                               std::to_string(times.Clock.count())};
    char* argv[] = {arguments[0].data(),
                    arguments[1].data(),
                    arguments[2].data(),
                    arguments[3].data(),
                    arguments[4].data(),
                    arguments[5].data(),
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
    THelperWatch helper(child, times);
    const std::string text = ReadReport(pipeFds[0], helper);
    // The pipe stays open until the helper is reaped: the helper takes its closing for this
    // process's end.
    const TChildState state = WaitForEnd(child, helper);
    int status = 0;
    if (state != TChildState::Gone) {
        // Anything of its group still there goes with it; the group keeps the child's number
        // until the child is reaped, so no other process can be hit.
        kill(-child, SIGKILL);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    close(pipeFds[0]);
    const bool exited = state != TChildState::Running && WIFEXITED(status);
    const int exitStatus = exited ? WEXITSTATUS(status) : -1;
    if (exitStatus != 0 || !ParseVstProbeReport(text, report)) {
        const std::string stage = VstOpeningStagePhrase(LastVstProbeStage(text));
        report = TVstProbeReport{};
        report.Started = true;
        // A helper that stopped answering itself is told as a stage that did not answer.
        const bool stopped = state == TChildState::Running && !helper.Late();
        const bool late =
            (state == TChildState::Running && helper.Late()) || exitStatus == kVstProbeOverClockStatus;
        report.TimedOut =
            stopped || late || exitStatus == kVstProbeTimedOutStatus || exitStatus == kVstProbeTooLongStatus;
        if (stopped || exitStatus == kVstProbeTimedOutStatus)
            report.Reason = "it did not answer within " + Seconds(times.Stage) + " while " + stage;
        else if (exitStatus == kVstProbeTooLongStatus)
            report.Reason = "it did not finish opening within " + Seconds(times.Whole) + " while " + stage;
        else if (late)
            report.Reason =
                "it did not finish opening within " + Seconds(times.Clock) + " on the clock while " + stage;
        else if (exitStatus == kVstProbeRecordBrokenStatus)
            report.Reason = "it wrote into the probe's record of its stages while " + stage;
        else if (exitStatus == kVstProbeEndedEarlyStatus)
            report.Reason = "it ended the check without finishing it while " + stage;
        else
            report.Reason = "it crashed while " + stage;
    }
    return report;
}
