#include "vsthost/vst_probe_limits.h"

#include <algorithm>
#include <optional>

namespace {

using Clock = TVstProbeLimits::Clock;

// How long the threads waited for a processor between two looks.
Clock::duration WaitedBetween(const TThreadTimes& before, const TThreadTimes& now) {
    std::int64_t waited = 0;
    for (const auto& [thread, time] : now) {
        const auto was = before.find(thread);
        waited += time.Waited - (was == before.end() ? 0 : was->second.Waited);
    }
    return std::chrono::nanoseconds(std::max<std::int64_t>(waited, 0));
}

// The earlier of two times a limit ran out.
std::optional<Clock::time_point> Earlier(std::optional<Clock::time_point> a,
                                         std::optional<Clock::time_point> b) {
    if (!a || (b && *b < *a))
        return b;
    return a;
}

} // namespace

TVstProbeLimits::TVstProbeLimits(Clock::duration StageTime, Clock::duration WholeTime,
                                 Clock::time_point Start)
    : stageTime_(StageTime), wholeTime_(WholeTime), activity_(Start), lastLook_(Start) {}

TVstProbeVerdict TVstProbeLimits::Look(Clock::time_point Now, int Stage, const TThreadTimes& Threads) {
    // The time since the last look is the whole's when the plug-in's stages had begun then; of it,
    // what the threads waited for a processor is the machine's. Waits of threads that ran at once
    // count no more than the time itself.
    if (stage_ > 0) {
        const Clock::duration gone = Now - lastLook_;
        own_ += gone - std::min(gone, WaitedBetween(last_, Threads));
    }
    if (Stage != stage_) {
        // A new stage is a step forward; its processor time starts from here.
        stage_ = Stage;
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
    std::optional<Clock::time_point> stageOut;
    if (Now - activity_.LastMoved() >= stageTime_)
        stageOut = activity_.LastMoved() + stageTime_;
    for (const auto& [thread, time] : Threads) {
        const auto before = ranBefore_.find(thread);
        const Clock::duration ran =
            std::chrono::nanoseconds(time.Ran - (before == ranBefore_.end() ? 0 : before->second));
        if (ran >= stageTime_)
            stageOut = Earlier(stageOut, Now - (ran - stageTime_));
    }
    std::optional<Clock::time_point> wholeOut;
    if (own_ >= wholeTime_)
        wholeOut = Now - (own_ - wholeTime_);
    if (wholeOut && (!stageOut || *wholeOut < *stageOut))
        return TVstProbeVerdict::TooLong;
    return stageOut ? TVstProbeVerdict::StageTimedOut : TVstProbeVerdict::Going;
}
