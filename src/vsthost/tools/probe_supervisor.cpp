#include "vsthost/tools/probe_supervisor.h"

#include "platform/thread_times.h"
#include "vsthost/tools/probe_report_relay.h"
#include "vsthost/vst_probe_child.h"
#include "vsthost/vst_probe_limits.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long the processes left behind are given to die once killed; one stuck in the kernel
// longer is left to the program, which kills the whole process group.
constexpr auto kEndingTime = std::chrono::seconds(3);
constexpr auto kEndingStep = std::chrono::milliseconds(10);

// The processes below Root, as /proc gives every process's parent.
std::vector<pid_t> Descendants(pid_t root) {
    std::multimap<pid_t, pid_t> children;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        std::string line;
        std::getline(std::ifstream(entry.path() / "stat"), line);
        // "pid (name) state parent ...": the name may hold blanks and parentheses of its own.
        const std::size_t nameEnd = line.rfind(')');
        if (nameEnd == std::string::npos)
            continue;
        std::istringstream rest(line.substr(nameEnd + 1));
        char state = 0;
        pid_t parent = 0;
        if (rest >> state >> parent)
            children.emplace(parent, static_cast<pid_t>(std::stol(name)));
    }
    std::vector<pid_t> found;
    std::vector<pid_t> next{root};
    while (!next.empty()) {
        const pid_t parent = next.back();
        next.pop_back();
        const auto [first, last] = children.equal_range(parent);
        for (auto child = first; child != last; ++child) {
            found.push_back(child->second);
            next.push_back(child->second);
        }
    }
    return found;
}

// Reaps every child that has ended, keeping the status of Worker when it is among them.
void ReapEnded(pid_t worker, std::optional<int>& workerStatus) {
    int status = 0;
    for (pid_t ended; (ended = waitpid(-1, &status, WNOHANG)) > 0;)
        if (ended == worker)
            workerStatus = status;
}

// Sleeps until one of Signals comes (they are blocked, so that they wait here) or Time has passed;
// the signal that came, 0 for none.
int WaitForSignal(const sigset_t& signals, Clock::duration time) {
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(time, Clock::duration::zero()));
    const timespec wait{static_cast<time_t>(ns.count() / 1000000000),
                        static_cast<long>(ns.count() % 1000000000)};
    return std::max(sigtimedwait(&signals, nullptr, &wait), 0);
}

// Kills every process below this one until none is left, reaping each that becomes its child.
void EndDescendants(const sigset_t& signals) {
    const Clock::time_point deadline = Clock::now() + kEndingTime;
    std::optional<int> ignored;
    while (true) {
        ReapEnded(-1, ignored);
        const std::vector<pid_t> left = Descendants(getpid());
        if (left.empty() || Clock::now() > deadline)
            return;
        for (const pid_t process : left)
            kill(process, SIGKILL);
        WaitForSignal(signals, kEndingStep);
    }
}

// The stages the child told since the last look, in the order they came. The child tells each
// stage as one byte on a pipe that this process reads without waiting: what was told stays told,
// whatever is written after it. The child tells no more than a handful; more at once is not its.
std::vector<int> StagesTold(int record) {
    unsigned char bytes[64];
    const ssize_t got = read(record, bytes, sizeof bytes);
    return got > 0 ? std::vector<int>(bytes, bytes + got) : std::vector<int>{};
}

// How often the child's threads are looked at: often enough for a stage's time to be judged to a
// small part of it.
Clock::duration LookStep(std::chrono::milliseconds stageTime) {
    return std::clamp<Clock::duration>(stageTime / 20, std::chrono::milliseconds(1),
                                       std::chrono::milliseconds(100));
}

// The caller has ended: this process is another's child now, or no one reads the report's pipe
// any more (also when it ended before this process could ask to be told of its end).
bool CallerGone(pid_t caller, int report) {
    pollfd entry{report, POLLOUT, 0};
    return getppid() != caller || (poll(&entry, 1, 0) > 0 && (entry.revents & POLLERR) != 0);
}

int StatusOf(TVstProbeVerdict verdict) {
    switch (verdict) {
    case TVstProbeVerdict::StageTimedOut:
        return kVstProbeTimedOutStatus;
    case TVstProbeVerdict::TooLong:
        return kVstProbeTooLongStatus;
    case TVstProbeVerdict::OverClock:
        return kVstProbeOverClockStatus;
    case TVstProbeVerdict::RecordBroken:
        return kVstProbeRecordBrokenStatus;
    case TVstProbeVerdict::EndedEarly:
        return kVstProbeEndedEarlyStatus;
    case TVstProbeVerdict::Going:
        break;
    }
    return 1;
}

} // namespace

int RunSupervised(const TVstProbeTimes& Times, const TSupervisedWork& Work) {
    const Clock::time_point start = Clock::now();
    // Told of the caller's end as a signal that waits here like a child's; asked before the
    // caller is looked at, so that no end can fall between the two.
    sigset_t signals, previous;
    sigemptyset(&signals);
    sigaddset(&signals, SIGCHLD);
    sigaddset(&signals, SIGTERM);
    sigprocmask(SIG_BLOCK, &signals, &previous);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const pid_t caller = getppid();
    // The report's pipe, which this process writes the child's report into, without waiting, and
    // looks at to see whether its reader is still there.
    const int report = fcntl(1, F_DUPFD_CLOEXEC, 3);
    if (CallerGone(caller, report))
        return 1;
    // Orphans below this process come to it, not to init, also those that called setsid.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    // The child's record of its stages, and its standard output, its report.
    int record[2];
    int output[2];
    if (pipe2(record, O_CLOEXEC) != 0 || fcntl(record[0], F_SETFL, O_NONBLOCK) != 0 ||
        pipe2(output, O_CLOEXEC) != 0 || fcntl(output[0], F_SETFL, O_NONBLOCK) != 0)
        return 1;
    TVstProbeLimits limits(Times, start);
    const pid_t supervisor = getpid();
    const pid_t worker = fork();
    if (worker < 0)
        return 1;
    if (worker == 0) {
        // Ended with this process, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != supervisor)
            _exit(1);
        close(report);
        close(record[0]);
        close(output[0]);
        if (dup2(output[1], 1) < 0)
            _exit(1);
        close(output[1]);
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        // Every stage in turn: those the work passes over are told with the one it reaches.
        Work([told = record[1], last = 0](int Stage) mutable {
            unsigned char bytes[kVstProbeEndingStage];
            std::size_t count = 0;
            for (; last < std::min(Stage, kVstProbeEndingStage); ++last)
                bytes[count++] = static_cast<unsigned char>(last + 1);
            while (count > 0 && write(told, bytes, count) < 0 && errno == EINTR) {
            }
        });
        _exit(1);
    }
    close(record[1]);
    close(output[1]);
    // The child's report goes on to the caller through this process, which so knows whether the
    // whole report has come when the child tells its ending. The caller's reader sees the end once
    // this process has ended; a caller gone fails the writes, it does not end this process.
    TProbeReportRelay relay(output[0], report);
    signal(SIGPIPE, SIG_IGN);
    dup2(2, 1);
    const Clock::duration step = LookStep(Times.Stage);
    std::optional<int> workerStatus;
    int result = 0;
    bool callerEnded = false;
    while (true) {
        ReapEnded(worker, workerStatus);
        if (workerStatus)
            break;
        if (callerEnded || CallerGone(caller, report)) {
            kill(worker, SIGKILL);
            result = 1;
            break;
        }
        // The report is read after the record: the child told its ending only once its report was
        // in the pipe.
        const std::vector<int> told = StagesTold(record[0]);
        relay.Pass();
        const TVstProbeVerdict verdict =
            limits.Look(Clock::now(), told, relay.ReportWritten(), ReadThreadTimes(worker));
        if (verdict != TVstProbeVerdict::Going) {
            kill(worker, SIGKILL);
            result = StatusOf(verdict);
            break;
        }
        callerEnded = WaitForSignal(signals, step) == SIGTERM;
    }
    EndDescendants(signals);
    // Nothing is left that could write into the record or the report: what the record holds since
    // the last look says whether the child told every stage up to its ending, which it tells once
    // its report is written. One that ended by itself before (the plug-in ended the process, or
    // took the descriptors the report goes out on) did not finish; one ended by a signal crashed.
    // The caller is given what the child wrote also when the child was stopped, for its stage.
    const std::vector<int> left = StagesTold(record[0]);
    relay.Finish(kEndingTime);
    if (result != 0)
        return result;
    const TVstProbeVerdict end = limits.AtTheEnd(left, relay.ReportWritten());
    if (end == TVstProbeVerdict::RecordBroken)
        return StatusOf(end);
    if (!WIFEXITED(*workerStatus))
        return 1;
    if (end == TVstProbeVerdict::EndedEarly)
        return StatusOf(end);
    return WEXITSTATUS(*workerStatus) == 0 ? 0 : 1;
}
