#include "vsthost/vst_probe_limits.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

void PrintTo(TVstProbeVerdict verdict, std::ostream* out) {
    switch (verdict) {
    case TVstProbeVerdict::Going:
        *out << "going";
        break;
    case TVstProbeVerdict::StageTimedOut:
        *out << "a stage timed out";
        break;
    case TVstProbeVerdict::TooLong:
        *out << "too long in all";
        break;
    case TVstProbeVerdict::OverClock:
        *out << "over the clock's time";
        break;
    case TVstProbeVerdict::RecordBroken:
        *out << "the stage record broken";
        break;
    case TVstProbeVerdict::EndedEarly:
        *out << "ended before its ending";
        break;
    }
}

namespace {

using Clock = TVstProbeLimits::Clock;
using namespace std::chrono_literals;

// What the helper has done by a time since its start: the stage it is in and its threads' times.
// What it told since the last look is the stage when that is new, unless Told says otherwise; its
// report has been written once it is in its ending, unless Report says otherwise.
struct TState {
    TState(int stage, TThreadTimes threads, std::optional<std::vector<int>> told = {},
           std::optional<bool> report = {})
        : stage(stage), threads(std::move(threads)), told(std::move(told)),
          report(report.value_or(stage == kVstProbeEndingStage)) {}
    int stage;
    TThreadTimes threads;
    std::optional<std::vector<int>> told;
    bool report;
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

// Looks at the helper at each of Looks in turn, with a 1 s stage time, 9 s for the whole and 24 s
// on the clock, until the first verdict.
TJudged Judge(const THelper& helper, const std::vector<Clock::duration>& looks) {
    const Clock::time_point start{};
    TVstProbeLimits limits(VstProbeTimes(1s, 24s), start);
    int stage = 0;
    for (const Clock::duration at : looks) {
        const TState state = helper(at);
        const std::vector<int> told =
            state.told ? *state.told : (state.stage != stage ? std::vector{state.stage} : std::vector<int>{});
        stage = state.stage;
        const TVstProbeVerdict verdict = limits.Look(start + at, told, state.report, state.threads);
        if (verdict != TVstProbeVerdict::Going)
            return {verdict, at};
    }
    return {};
}

// The stages after First, up to Last.
std::vector<int> StagesAfter(int first, int last) {
    std::vector<int> stages;
    for (int stage = first + 1; stage <= last; ++stage)
        stages.push_back(stage);
    return stages;
}

// A helper's behaviour and the verdict on it, which comes at a look within [From, To].
struct TCase {
    std::string behaviour;
    THelper helper;
    std::vector<Clock::duration> looks;
    TVstProbeVerdict verdict;
    Clock::duration from, to;
};

void ExpectVerdicts(const std::vector<TCase>& cases) {
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.behaviour);
        const TJudged judged = Judge(c.helper, c.looks);
        EXPECT_EQ(judged.verdict, c.verdict);
        EXPECT_GE(judged.at, c.from);
        EXPECT_LE(judged.at, c.to);
    }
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
    const auto stopsAt = [](Clock::duration stop) {
        return [stop](Clock::duration t) { return TState{1, OneThread(Wakes(t, stop))}; };
    };
    const std::vector<TCase> cases = {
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
    ExpectVerdicts(cases);
}

// Count threads that are always ready to run and get Share of a processor each, waiting for one
// the rest of the time, beside an entry that waits for them. Each is replaced by a new thread once
// it has run Burn.
TThreadTimes Busy(Clock::duration t, int count, double share, std::optional<Clock::duration> burn = {}) {
    TThreadTimes threads{{100, {1000, 0}}};
    std::int64_t generation = 0;
    Clock::duration lived = t;
    if (burn) {
        const auto life = std::chrono::duration_cast<Clock::duration>(*burn / share);
        generation = t / life;
        lived = t - generation * life;
    }
    for (int n = 0; n < count; ++n)
        threads[static_cast<pid_t>(200 + generation * count + n)] = {
            static_cast<std::int64_t>(static_cast<double>(Ns(lived)) * share),
            static_cast<std::int64_t>(static_cast<double>(Ns(lived)) * (1 - share))};
    return threads;
}

// An entry that waits for a thread of its own at the lowest priority on a busy processor: the
// thread runs 3 ms, then waits 400 ms for the processor, and the scheduler counts each wait only
// as it ends.
TThreadTimes WaitsOnALowPriorityThread(Clock::duration t) {
    constexpr auto kRun = 3ms, kWait = 400ms;
    const std::int64_t waits = t / (kRun + kWait);
    const Clock::duration into = t - waits * (kRun + kWait);
    const std::int64_t waited = waits + (into >= kWait ? 1 : 0);
    const Clock::duration ran = waits * kRun + std::max(into - kWait, Clock::duration{});
    return {{100, {1000, 0}}, {101, {Ns(ran), waited * Ns(kWait)}}};
}

// However the helper's threads behave, the check ends within the clock's time, and within it the
// progress rule judges with each thread's waits counted on their own: threads that wait for a
// processor side by side, more of them than there are processors, or one that never gets one, do
// not stop the whole's time, and a wait longer than a look is not charged to the plug-in. The
// stages told only go forward through the stages there are; anything else told is refused at
// once. Once the report is written, the helper's ending is bound by the clock alone.
TEST(VstProbeLimits, NothingTheHelpersThreadsDoHoldsTheEndOff) {
    const auto wakes = [](Clock::duration t) { return OneThread(Wakes(t)); };
    const auto tellsAt2s = [wakes](int stage) {
        return [wakes, stage](Clock::duration t) { return TState{t < 2s ? 1 : stage, wakes(t)}; };
    };
    const std::vector<TCase> cases = {
        {"waits while 20 threads at a time beside two busy loops on one processor run for half a stage "
         "each and are replaced, for ever",
         [](Clock::duration t) {
             return TState{1, Busy(t, 20, 1.0 / 22, 500ms)};
         },
         Looks(40s), TVstProbeVerdict::OverClock, 24s, 24100ms},
        {"waits on a thread that never gets a processor",
         [](Clock::duration t) {
             return TState{1, {{100, {1000, 0}}, {101, {1000, Ns(t)}}}};
         },
         Looks(40s), TVstProbeVerdict::OverClock, 24s, 24100ms},
        {"waits while 20 threads spin on two processors",
         [](Clock::duration t) {
             return TState{1, Busy(t, 20, 0.1)};
         },
         Looks(40s), TVstProbeVerdict::StageTimedOut, 10s, 10100ms},
        {"waits while 4 threads on one processor each work for 0.6 s, then gets through its stages",
         [](Clock::duration t) {
             const Clock::duration work = std::min<Clock::duration>(t, 2400ms);
             return TState{1 + static_cast<int>(std::max(t - 2400ms, Clock::duration{}) / 500ms),
                           Busy(work, 4, 0.25)};
         },
         Looks(6500ms),
         TVstProbeVerdict::Going,
         {},
         {}},
        {"waits for a thread of its own that waits 12 s in one go for a processor before it runs",
         [](Clock::duration t) {
             const TThreadTime ready{0, 0, 'R'}, ran{Ns(10ms), Ns(12s), 'S'};
             return TState{t < 12s ? 1 : 2, {{100, {1000, 0}}, {101, t < 12s ? ready : ran}}};
         },
         Looks(12800ms),
         TVstProbeVerdict::Going,
         {},
         {}},
        {"waits for a thread at the lowest priority that waits 400 ms at a time for a processor",
         [](Clock::duration t) {
             return TState{1, WaitsOnALowPriorityThread(t)};
         },
         Looks(20s),
         TVstProbeVerdict::Going,
         {},
         {}},
        {"tells stage 0 after the first", tellsAt2s(0), Looks(40s), TVstProbeVerdict::RecordBroken, 2s, 2s},
        {"tells a stage below 0", tellsAt2s(-1), Looks(40s), TVstProbeVerdict::RecordBroken, 2s, 2s},
        {"tells a stage past the ending", tellsAt2s(kVstProbeEndingStage + 1), Looks(40s),
         TVstProbeVerdict::RecordBroken, 2s, 2s},
        {"tells a stage past the next", tellsAt2s(3), Looks(40s), TVstProbeVerdict::RecordBroken, 2s, 2s},
        {"tells the ending in the first stage, then stops", tellsAt2s(kVstProbeEndingStage), Looks(40s),
         TVstProbeVerdict::RecordBroken, 2s, 2s},
        {"tells the stage it is in again",
         [wakes](Clock::duration t) {
             return TState{1, wakes(t), t >= 2s ? std::optional<std::vector<int>>{{1}} : std::nullopt};
         },
         Looks(40s), TVstProbeVerdict::RecordBroken, 2s, 2s},
        {"tells a later stage, then an earlier one, between two looks",
         [wakes](Clock::duration t) {
             return TState{1, wakes(t), t >= 2s ? std::optional<std::vector<int>>{{4, 3}} : std::nullopt};
         },
         Looks(40s), TVstProbeVerdict::RecordBroken, 2s, 2s},
        {"tells one more stage at every look",
         [wakes](Clock::duration t) {
             return TState{1 + static_cast<int>(t / 100ms), wakes(t)};
         },
         Looks(40s), TVstProbeVerdict::RecordBroken, 1s, 1s},
        {"stops in the ending after its report",
         [](Clock::duration t) {
             return TState{t < 2s ? 1 : kVstProbeEndingStage, OneThread(Wakes(t, 2s)),
                           t == 2s ? std::optional(StagesAfter(1, kVstProbeEndingStage)) : std::nullopt};
         },
         Looks(40s), TVstProbeVerdict::OverClock, 24s, 24100ms},
        {"tells the ending in the last stage, before its report is written, then stops",
         [](Clock::duration t) {
             constexpr int last = kVstProbeEndingStage - 1;
             std::optional<std::vector<int>> told;
             if (t == 0s)
                 told = StagesAfter(0, last);
             if (t == 2s)
                 told = {kVstProbeEndingStage};
             return TState{t < 2s ? last : kVstProbeEndingStage, OneThread(Wakes(t, 2s)), told, false};
         },
         Looks(40s), TVstProbeVerdict::RecordBroken, 2s, 2s},
    };
    ExpectVerdicts(cases);
}

// Once the helper has ended, what is left in its record says whether it finished: every stage told
// in turn up to its ending, the last of them after the last look and after its whole report. One
// that ended before it told its ending did not finish; one whose record was written into is
// refused for that also when the helper ended before a look found it.
TEST(VstProbeLimits, AtItsEndTheRecordTellsWhetherTheHelperFinished) {
    struct Case {
        std::string ending;
        std::vector<int> looked, left;
        TVstProbeVerdict verdict;
        bool report = true;
    };
    const std::vector<Case> cases = {
        {"every stage, the last ones after the last look",
         {1, 2, 3},
         StagesAfter(3, kVstProbeEndingStage),
         TVstProbeVerdict::Going},
        {"every stage before the first look",
         {},
         StagesAfter(0, kVstProbeEndingStage),
         TVstProbeVerdict::Going},
        {"in the first stage", {1}, {}, TVstProbeVerdict::EndedEarly},
        {"in the setup", {}, {}, TVstProbeVerdict::EndedEarly},
        {"in the last stage before the ending",
         StagesAfter(0, kVstProbeEndingStage - 1),
         {},
         TVstProbeVerdict::EndedEarly},
        {"with the ending told twice",
         StagesAfter(0, kVstProbeEndingStage),
         {kVstProbeEndingStage},
         TVstProbeVerdict::RecordBroken},
        {"with the ending told in the first stage",
         {1},
         {kVstProbeEndingStage},
         TVstProbeVerdict::RecordBroken},
        {"with a stage told again", {1, 2}, {2, 3}, TVstProbeVerdict::RecordBroken},
        {"with the ending told before a whole report",
         StagesAfter(0, kVstProbeEndingStage - 1),
         {kVstProbeEndingStage},
         TVstProbeVerdict::RecordBroken,
         false},
        {"in the last stage, without a whole report",
         StagesAfter(0, kVstProbeEndingStage - 1),
         {},
         TVstProbeVerdict::EndedEarly,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        const Clock::time_point start{};
        TVstProbeLimits limits(VstProbeTimes(1s, 24s), start);
        ASSERT_EQ(limits.Look(start + 100ms, c.looked, true, OneThread(1ms)), TVstProbeVerdict::Going);
        EXPECT_EQ(limits.AtTheEnd(c.left, c.report), c.verdict);
    }
}

} // namespace
