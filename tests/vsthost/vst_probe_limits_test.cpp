#include "vsthost/vst_probe_limits.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

void PrintTo(TVstProbeVerdict verdict, std::ostream* out) {
    *out << (verdict == TVstProbeVerdict::Going           ? "going"
             : verdict == TVstProbeVerdict::StageTimedOut ? "a stage timed out"
                                                          : "too long in all");
}

namespace {

using Clock = TVstProbeLimits::Clock;
using namespace std::chrono_literals;

// What the helper has done by a time since its start: the stages it has begun and its threads'
// times.
struct TState {
    int stage = 1;
    TThreadTimes threads;
};
using THelper = std::function<TState(Clock::duration)>;

std::int64_t Ns(Clock::duration time) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(time).count();
}

// One thread that ran and waited for a processor as much.
TThreadTimes OneThread(Clock::duration ran, Clock::duration waited = {}) {
    return {{100, {Ns(ran), Ns(waited)}}};
}

// Woken every 50 ms for 10 µs, up to Until.
Clock::duration Wakes(Clock::duration time, Clock::duration until = Clock::duration::max()) {
    return std::min(time, until) / 50ms * 10us;
}

struct TJudged {
    TVstProbeVerdict verdict = TVstProbeVerdict::Going;
    Clock::duration at{};
};

// Looks at the helper at each of Looks in turn, with a 1 s stage time and 9 s for the whole,
// until the first verdict.
TJudged Judge(const THelper& helper, const std::vector<Clock::duration>& looks) {
    const Clock::time_point start{};
    TVstProbeLimits limits(1s, 9s, start);
    for (const Clock::duration at : looks) {
        const TState state = helper(at);
        const TVstProbeVerdict verdict = limits.Look(start + at, state.stage, state.threads);
        if (verdict != TVstProbeVerdict::Going)
            return {verdict, at};
    }
    return {};
}

// Every 100 ms from the start up to Last, then the times in Late.
std::vector<Clock::duration> Looks(Clock::duration last, const std::vector<Clock::duration>& late = {}) {
    std::vector<Clock::duration> looks;
    for (Clock::duration at{}; at <= last; at += 100ms)
        looks.push_back(at);
    looks.insert(looks.end(), late.begin(), late.end());
    return looks;
}

// A stage is refused when the helper's threads stop, or when one keeps a processor busy for the
// stage's time; waiting for a processor costs nothing, and neither does waiting for answers that
// come. The whole is refused for a helper that keeps waking up, its own time (less the waits for
// a processor, and without the probe's setup) past the limit. When a late look finds more than one
// limit run out, the verdict names the one that ran out first.
TEST(VstProbeLimits, JudgeTheHelpersThreadsAsABusyMachineSlowsThem) {
    struct Case {
        std::string behaviour;
        THelper helper;
        std::vector<Clock::duration> looks;
        TVstProbeVerdict verdict;
        Clock::duration from, to; // the verdict comes at a look within [from, to]
    };
    const auto stopsAt = [](Clock::duration stop) {
        return [stop](Clock::duration t) { return TState{1, OneThread(Wakes(t, stop))}; };
    };
    const std::vector<Case> cases = {
        {"stops", stopsAt(150ms), Looks(20s), TVstProbeVerdict::StageTimedOut, 1100ms, 1200ms},
        {"waits 0.8 s for each of many answers",
         [](Clock::duration t) {
             return TState{1, OneThread(t / 800ms * 100us)};
         },
         Looks(8500ms),
         TVstProbeVerdict::Going,
         {},
         {}},
        {"waits on a thread of its own that waits for answers",
         [](Clock::duration t) {
             return TState{1, {{100, {1000, 0}}, {101, {Ns(t / 800ms * 100us), Ns(t / 800ms * 2ms)}}}};
         },
         Looks(8500ms),
         TVstProbeVerdict::Going,
         {},
         {}},
        {"spins",
         [](Clock::duration t) {
             return TState{1, OneThread(t)};
         },
         Looks(20s), TVstProbeVerdict::StageTimedOut, 1s, 1s},
        {"spins on a processor it gets a third of",
         [](Clock::duration t) {
             return TState{1, OneThread(t / 3, t * 2 / 3)};
         },
         Looks(20s), TVstProbeVerdict::StageTimedOut, 3s, 3s},
        {"works on four threads, each for less than a stage's time",
         [](Clock::duration t) {
             TThreadTimes threads;
             for (pid_t thread = 100; thread < 104; ++thread)
                 threads[thread] = {Ns(t / 5), 0};
             return TState{1, threads};
         },
         Looks(4500ms),
         TVstProbeVerdict::Going,
         {},
         {}},
        {"does a stage's time of work in each of many stages",
         [](Clock::duration t) {
             return TState{1 + static_cast<int>(t / 900ms), OneThread(t)};
         },
         Looks(8s),
         TVstProbeVerdict::Going,
         {},
         {}},
        {"wakes up for ever",
         [](Clock::duration t) {
             return TState{1, OneThread(Wakes(t))};
         },
         Looks(40s), TVstProbeVerdict::TooLong, 9s, 9s},
        {"wakes up for ever, waiting half the time for a processor",
         [](Clock::duration t) {
             return TState{1, OneThread(Wakes(t), t / 2)};
         },
         Looks(40s), TVstProbeVerdict::TooLong, 18s, 18100ms},
        {"wakes up for ever after a setup of 5 s",
         [](Clock::duration t) {
             return TState{t < 5s ? 0 : 1, OneThread(Wakes(t))};
         },
         Looks(40s), TVstProbeVerdict::TooLong, 14s, 14100ms},
        {"stops in the setup",
         [](Clock::duration t) {
             return TState{0, OneThread(Wakes(t, 2s))};
         },
         Looks(40s), TVstProbeVerdict::StageTimedOut, 3s, 3100ms},
        {"stops 8.5 s in, just before the whole runs out, seen late", stopsAt(8500ms), Looks(8500ms, {12s}),
         TVstProbeVerdict::TooLong, 12s, 12s},
        {"stops 7.5 s in, a stage's time before the whole runs out, seen late", stopsAt(7500ms),
         Looks(7500ms, {12s}), TVstProbeVerdict::StageTimedOut, 12s, 12s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        const TJudged judged = Judge(c.helper, c.looks);
        EXPECT_EQ(judged.verdict, c.verdict);
        EXPECT_GE(judged.at, c.from);
        EXPECT_LE(judged.at, c.to);
    }
}

} // namespace
