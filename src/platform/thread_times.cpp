/*
 * Reads the scheduler's counts and the state of each thread from /proc, and tells from two
 * successive readings whether a process did anything in between. Look compares the reading it is
 * given with the one it kept, so one TThreadActivity must be fed readings of a single process.
 */
#include "platform/thread_times.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

TThreadTimes ReadThreadTimes(pid_t Process) {
    TThreadTimes threads;
    std::error_code error;
    for (const fs::directory_entry& entry :
         fs::directory_iterator("/proc/" + std::to_string(Process) + "/task", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        // "<ran> <waited> <times it ran>": a thread that ended meanwhile has no file any more.
        std::ifstream in(entry.path() / "schedstat");
        TThreadTime time;
        if (!(in >> time.Ran >> time.Waited))
            continue;
        // "<id> (<name>) <state> ...": the name may hold blanks and parentheses of its own.
        std::string stat;
        std::getline(std::ifstream(entry.path() / "stat"), stat);
        // The last closing parenthesis ends the name whatever the name holds: in "7 (a) b) S" it
        // is at index 7, so the state is at 9.
        const std::size_t nameEnd = stat.rfind(')');
        if (nameEnd != std::string::npos && nameEnd + 2 < stat.size())
            time.State = stat[nameEnd + 2];
        threads.emplace(static_cast<pid_t>(std::stol(name)), time);
    }
    return threads;
}

bool TThreadActivity::Look(Clock::time_point Now, const TThreadTimes& Threads) {
    // The first look counts as movement, since last_ holds no reading yet.
    const bool moved = !looked_ || Threads != last_ ||
                       std::any_of(Threads.begin(), Threads.end(),
                                   [](const auto& thread) { return thread.second.State == 'R'; });
    looked_ = true;
    last_ = Threads;
    if (moved)
        lastMoved_ = Now;
    return moved;
}
