#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <sys/types.h>

// What the scheduler has counted for one thread since it began: how long it has run on a
// processor and how long it has waited, ready to run, for one (nanoseconds), and the state it is
// in now ('R' running or ready to run, 'S' asleep, 't' held by a tracer, ... as /proc tells it).
// A wait is counted only as it ends: a thread that waits for a processor now shows it by its state
// alone.
struct TThreadTime {
    std::int64_t Ran = 0;
    std::int64_t Waited = 0;
    char State = 'S';
    bool operator==(const TThreadTime&) const = default;
};

// Every thread of a process, by its id.
using TThreadTimes = std::map<pid_t, TThreadTime>;

// The threads of Process and their times; empty when the process is gone or the kernel keeps no
// such count.
TThreadTimes ReadThreadTimes(pid_t Process);

// Whether a process still does anything, from one look at its threads after another: it does
// while one of them gets a processor or waits for one (also a wait that has not ended by the
// look), or one begins or ends. A thread that waits on anything else (an answer from another
// process, a lock, a sleep) does nothing until that wakes it, and then runs.
class TThreadActivity {
public:
    using Clock = std::chrono::steady_clock;

    // Counts as having done something at Start, before the first look.
    explicit TThreadActivity(Clock::time_point Start) : lastMoved_(Start) {}

    // A look at Threads at Now; true when they did anything since the last look.
    bool Look(Clock::time_point Now, const TThreadTimes& Threads);
    // The time of the last look that found them doing something (Start before that).
    Clock::time_point LastMoved() const { return lastMoved_; }

private:
    Clock::time_point lastMoved_;
    TThreadTimes last_;
    bool looked_ = false;
};
