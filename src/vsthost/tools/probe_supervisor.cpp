#include "vsthost/tools/probe_supervisor.h"

#include "vsthost/vst_probe_child.h"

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

std::int64_t Nanoseconds(Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

// How long a process has had for its work, in nanoseconds from a fixed point: the time gone less
// what its main thread, which makes the calls into the plug-in, has waited for a processor. A
// busy machine makes a process slow, not stuck; one that waits on anything else (a lock, a reply,
// a sleep) spends its own time. Schedstat names the thread's scheduler statistics; where they
// cannot be read, all the time gone is its own.
std::int64_t OwnTime(const std::string& schedstat) {
    std::ifstream in(schedstat);
    std::int64_t ran = 0;
    std::int64_t waited = 0;
    in >> ran >> waited;
    return Nanoseconds(Clock::now()) - waited;
}

using TStageStamp = std::atomic<std::int64_t>;
static_assert(TStageStamp::is_always_lock_free, "shared between processes");

// The child's own time when it last began a stage, in memory both processes share: the child
// writes it, this process reads it without waiting on the child. It starts at the clock's time, as
// a new process has waited for nothing yet. Null when there is no memory for it. Kept until the
// process ends.
TStageStamp* SharedStageStamp() {
    void* memory =
        mmap(nullptr, sizeof(TStageStamp), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    return new (memory) TStageStamp(Nanoseconds(Clock::now()));
}

} // namespace

int RunSupervised(std::chrono::milliseconds StageTime, std::chrono::milliseconds WholeTime,
                  const TSupervisedWork& Work) {
    const Clock::time_point wholeEnds = Clock::now() + WholeTime;
    // Orphans below this process come to it, not to init, also those that called setsid.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    TStageStamp* const stageBegan = SharedStageStamp();
    if (stageBegan == nullptr)
        return 1;
    sigset_t childEnded, previous;
    sigemptyset(&childEnded);
    sigaddset(&childEnded, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childEnded, &previous);
    const pid_t worker = fork();
    if (worker < 0)
        return 1;
    if (worker == 0) {
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        Work([stageBegan] { stageBegan->store(OwnTime("/proc/self/schedstat")); });
        _exit(1);
    }
    // The child's standard output is its report: once the child and what it started are gone,
    // its reader sees the end.
    dup2(2, 1);
    const std::string workerSchedstat = "/proc/" + std::to_string(worker) + "/schedstat";
    std::optional<int> workerStatus;
    int timedOut = 0;
    while (true) {
        ReapEnded(worker, workerStatus);
        if (workerStatus)
            break;
        const Clock::duration stageLeft =
            StageTime - std::chrono::nanoseconds(OwnTime(workerSchedstat) - stageBegan->load());
        const Clock::duration wholeLeft = wholeEnds - Clock::now();
        if (stageLeft <= Clock::duration::zero() || wholeLeft <= Clock::duration::zero()) {
            kill(worker, SIGKILL);
            timedOut =
                stageLeft <= Clock::duration::zero() ? kVstProbeTimedOutStatus : kVstProbeTooLongStatus;
            break;
        }
        // The child's own time goes no faster than the clock: its stage is not over before this.
        WaitForAChild(childEnded, std::min(stageLeft, wholeLeft));
    }
    EndDescendants(childEnded);
    if (timedOut != 0)
        return timedOut;
    return WIFEXITED(*workerStatus) && WEXITSTATUS(*workerStatus) == 0 ? 0 : 1;
}
