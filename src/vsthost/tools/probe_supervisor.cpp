#include "vsthost/tools/probe_supervisor.h"

#include "platform/thread_times.h"
#include "vsthost/vst_probe_child.h"
#include "vsthost/vst_probe_limits.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/mman.h>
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

// Sleeps until a child ends (SIGCHLD, blocked so that it waits here) or Time has passed.
void WaitForAChild(const sigset_t& childEnded, Clock::duration time) {
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(time, Clock::duration::zero()));
    const timespec wait{static_cast<time_t>(ns.count() / 1000000000),
                        static_cast<long>(ns.count() % 1000000000)};
    sigtimedwait(&childEnded, nullptr, &wait);
}

// Kills every process below this one until none is left, reaping each that becomes its child.
void EndDescendants(const sigset_t& childEnded) {
    const Clock::time_point deadline = Clock::now() + kEndingTime;
    std::optional<int> ignored;
    while (true) {
        ReapEnded(-1, ignored);
        const std::vector<pid_t> left = Descendants(getpid());
        if (left.empty() || Clock::now() > deadline)
            return;
        for (const pid_t process : left)
            kill(process, SIGKILL);
        WaitForAChild(childEnded, kEndingStep);
    }
}

using TStageCount = std::atomic<int>;
static_assert(TStageCount::is_always_lock_free, "shared between processes");

// How many stages the child has begun, in memory both processes share: the child counts, this
// process reads without waiting on the child. Null when there is no memory for it. Kept until the
// process ends.
TStageCount* SharedStageCount() {
    void* memory =
        mmap(nullptr, sizeof(TStageCount), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    return new (memory) TStageCount(0);
}

// How often the child's threads are looked at: often enough for a stage's time to be judged to a
// small part of it.
Clock::duration LookStep(std::chrono::milliseconds stageTime) {
    return std::clamp<Clock::duration>(stageTime / 20, std::chrono::milliseconds(1),
                                       std::chrono::milliseconds(100));
}

} // namespace

int RunSupervised(std::chrono::milliseconds StageTime, std::chrono::milliseconds WholeTime,
                  const TSupervisedWork& Work) {
    // Orphans below this process come to it, not to init, also those that called setsid.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    TStageCount* const stages = SharedStageCount();
    if (stages == nullptr)
        return 1;
    sigset_t childEnded, previous;
    sigemptyset(&childEnded);
    sigaddset(&childEnded, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childEnded, &previous);
    TVstProbeLimits limits(StageTime, WholeTime, Clock::now());
    const pid_t worker = fork();
    if (worker < 0)
        return 1;
    if (worker == 0) {
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        Work([stages] { stages->fetch_add(1); });
        _exit(1);
    }
    // The child's standard output is its report: once the child and what it started are gone,
    // its reader sees the end.
    dup2(2, 1);
    const Clock::duration step = LookStep(StageTime);
    std::optional<int> workerStatus;
    int timedOut = 0;
    while (true) {
        ReapEnded(worker, workerStatus);
        if (workerStatus)
            break;
        const TVstProbeVerdict verdict = limits.Look(Clock::now(), stages->load(), ReadThreadTimes(worker));
        if (verdict != TVstProbeVerdict::Going) {
            kill(worker, SIGKILL);
            timedOut =
                verdict == TVstProbeVerdict::StageTimedOut ? kVstProbeTimedOutStatus : kVstProbeTooLongStatus;
            break;
        }
        WaitForAChild(childEnded, step);
    }
    EndDescendants(childEnded);
    if (timedOut != 0)
        return timedOut;
    return WIFEXITED(*workerStatus) && WEXITSTATUS(*workerStatus) == 0 ? 0 : 1;
}
