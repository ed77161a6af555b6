#include "vsthost/vst_probe_limits.h"

#include <algorithm>
#include <optional>

namespace {

using Clock = TVstProbeLimits::Clock;

// How many stages' time the whole check is given on the clock.
constexpr int kClockStages = 24;

// The longest a single thread waited for a processor in the Gone since the last look. The
// scheduler counts a wait as it ends: a thread ready to run that has not run since the last look
// is waiting still, and has waited all that time. A thread not there before, or whose count went
// back (a new thread under an old thread's number), began in between.
Clock::duration LongestWaitBetween(const TThreadTimes& before, const TThreadTimes& now,
                                   Clock::duration gone) {
    Clock::duration longest{};
    for (const auto& [thread, time] : now) {
        const auto was = before.find(thread);
        const bool begun = was == before.end() || time.Waited < was->second.Waited;
        Clock::duration waited =
            std::chrono::nanoseconds(begun ? time.Waited : time.Waited - was->second.Waited);
        if (!begun && time.State == 'R' && time.Ran == was->second.Ran)
            waited = std::max(waited, gone);
        longest = std::max(longest, waited);
    }
    return longest;
}

// The earlier of two times a limit ran out.
std::optional<Clock::time_point> Earlier(std::optional<Clock::time_point> a,
                                         std::optional<Clock::time_point> b) {
    if (!a || (b && *b < *a))
        return b;
    return a;
}

} // namespace

TVstProbeTimes VstProbeTimes(std::chrono::milliseconds StageTime, std::chrono::milliseconds ClockTime) {
    return {StageTime, kVstOpeningStages * StageTime, ClockTime};
}

std::chrono::milliseconds VstProbeClockTime(std::chrono::milliseconds StageTime) {
    return std::max<std::chrono::milliseconds>(std::chrono::minutes(4), kClockStages * StageTime);
}

TVstProbeLimits::TVstProbeLimits(const TVstProbeTimes& Times, Clock::time_point Start)
    : times_(Times), start_(Start), activity_(Start), lastLook_(Start) {}

void TVstProbeLimits::Waited(Clock::duration span, Clock::time_point now) {
    Clock::time_point from = std::max(now - span, pluginStart_);
    if (from >= now)
        return;
    // Every span ends at a look, the latest at this one: those it reaches join it.
    while (!waits_.empty() && waits_.back().second >= from) {
        from = std::min(from, waits_.back().first);
        waited_ -= waits_.back().second - waits_.back().first;
        waits_.pop_back();
    }
    waits_.emplace_back(from, now);
    waited_ += now - from;
}

std::optional<int> TVstProbeLimits::StageAfter(const std::vector<int>& Told, bool ReportWritten) const {
    // The helper tells every stage once, one after the other, up to its ending, which it tells once
    // its report is written: anything else was told by something other than the helper.
    int stage = stage_;
    for (const int told : Told) {
        if (told != stage + 1 || told > kVstProbeEndingStage ||
            (told == kVstProbeEndingStage && !ReportWritten))
            return std::nullopt;
        stage = told;
    }
    return stage;
}

TVstProbeVerdict TVstProbeLimits::AtTheEnd(const std::vector<int>& Told, bool ReportWritten) const {
    const std::optional<int> stage = StageAfter(Told, ReportWritten);
    if (!stage)
        return TVstProbeVerdict::RecordBroken;
    return *stage == kVstProbeEndingStage ? TVstProbeVerdict::Going : TVstProbeVerdict::EndedEarly;
}

TVstProbeVerdict TVstProbeLimits::Look(Clock::time_point Now, const std::vector<int>& Told,
                                       bool ReportWritten, const TThreadTimes& Threads) {
    const std::optional<int> told = StageAfter(Told, ReportWritten);
    if (!told)
        return TVstProbeVerdict::RecordBroken;
    const int stage = *told;
    // The time since the last look is the whole's when the plug-in's stages had begun then.
    if (InPluginStage()) {
        pluginGone_ += Now - lastLook_;
        Waited(LongestWaitBetween(last_, Threads, Now - lastLook_), Now);
    }
    if (stage != stage_) {
        // A new stage is a step forward; its processor time starts from here.
        if (stage_ == 0)
            pluginStart_ = Now;
        stage_ = stage;
        activity_ = TThreadActivity(Now);
        ranBefore_.clear();
        for (const auto& [thread, time] : Threads)
            ranBefore_[thread] = time.Ran;
    }
    activity_.Look(Now, Threads);
    last_ = Threads;
    lastLook_ = Now;

    // When each limit that has run out ran out. Processor time and the whole's time go no faster
    // than the clock, so each crossed its limit no later than its excess before now.
    std::optional<Clock::time_point> out;
    TVstProbeVerdict verdict = TVstProbeVerdict::Going;
    const auto ranOut = [&](Clock::time_point at, TVstProbeVerdict which) {
        if (!out || at < *out) {
            out = at;
            verdict = which;
        }
    };
    if (Now - start_ >= times_.Clock)
        ranOut(start_ + times_.Clock, TVstProbeVerdict::OverClock);
    if (stage_ < kVstProbeEndingStage) {
        std::optional<Clock::time_point> stageOut;
        if (Now - activity_.LastMoved() >= times_.Stage)
            stageOut = activity_.LastMoved() + times_.Stage;
        for (const auto& [thread, time] : Threads) {
            // A thread begun in the stage, also one under the number of an earlier one, ran none
            // before it.
            const auto was = ranBefore_.find(thread);
            const std::int64_t before = was == ranBefore_.end() || time.Ran < was->second ? 0 : was->second;
            const Clock::duration ran = std::chrono::nanoseconds(time.Ran - before);
            if (ran >= times_.Stage)
                stageOut = Earlier(stageOut, Now - (ran - times_.Stage));
        }
        if (stageOut)
            ranOut(*stageOut, TVstProbeVerdict::StageTimedOut);
    }
    if (const Clock::duration own = pluginGone_ - waited_; own >= times_.Whole)
        ranOut(Now - (own - times_.Whole), TVstProbeVerdict::TooLong);
    return verdict;
}
