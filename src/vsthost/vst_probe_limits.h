#pragma once

#include "platform/thread_times.h"
#include "vsthost/vst_opening.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// What the probe decides at a look at the helper that opens a plug-in.
// EndedEarly: the helper ended before it told its ending.
enum class TVstProbeVerdict { Going, StageTimedOut, TooLong, OverClock, RecordBroken, EndedEarly };

// The helper's record of how far it has come, told to the process that watches it as it goes, by
// a way the plug-in's code could use as well: nothing told while the probe sets itself up, then the
// number of every stage of the opening in the order of TVstOpeningStage, each as it begins (one
// the opening passes over, as the editor's without a display, is told with the next one it
// begins), so that each number is one more than the one before; then kVstProbeEndingStage once
// the report is written and the helper only ends. An ending told before a whole report has come
// is not the helper's.
inline constexpr int kVstProbeEndingStage = kVstOpeningStages + 1;
inline int VstProbeStageNumber(TVstOpeningStage Stage) {
    return static_cast<int>(Stage) + 1;
}

// The times one check is given: each stage; the whole opening, less what its threads waited for
// a processor; and the whole check on the clock, whatever the plug-in does.
struct TVstProbeTimes {
    std::chrono::milliseconds Stage{};
    std::chrono::milliseconds Whole{};
    std::chrono::milliseconds Clock{};
};

// The times for a stage time and a time on the clock: the whole is every stage's time together
// (90 s for the program's 10 s).
TVstProbeTimes VstProbeTimes(std::chrono::milliseconds StageTime, std::chrono::milliseconds ClockTime);
// The time on the clock that goes with a stage time: 4 minutes, or 24 stages' time where a stage
// is given more than 10 s.
std::chrono::milliseconds VstProbeClockTime(std::chrono::milliseconds StageTime);

// The time limits of a plug-in's opening in the probe's helper, judged from what the scheduler
// counts for the helper's threads. A busy machine slows a plug-in but does not stop it: its
// threads still get a processor now and then, and wait for one in between. So:
// - a stage is over its time once, in it, the threads have done nothing for the stage's time (none
//   ran or waited for a processor, none began or ended): the plug-in waits for something that
//   does not come. Waiting for another process (the X server) is nothing only while no answer
//   comes: each answer wakes the thread that waits for it, and it runs;
// - a stage is also over its time once one thread has run for the stage's time of processor time
//   in it: the plug-in is busy without getting anywhere;
// - the whole is over its time once the whole's time has gone since the first stage began, less
//   the time in which one of the threads or more waited for a processor: the plug-in keeps waking
//   up without getting through. Waits are counted per thread, never added up: threads that wait
//   side by side are held up for the same time, so that however many threads the plug-in runs,
//   the time counted as waited is never more than the time gone;
// - the check is over its time once the clock's time has gone since it started, whatever the
//   threads did: nothing they do holds the end off for longer.
// A thread's wait is counted by the scheduler only as it ends, so a wait that began before the
// last look shows up whole at a later one: it is placed as late as it can have been, just before
// the look that finds it; and a thread ready to run that has not run since the last look is
// waiting all that time.
// Stage 0 is the probe's own setup before the plug-in's first stage (its connection to the
// display), and kVstProbeEndingStage the helper's own ending once the report is written: neither
// is the plug-in's time. The stage rules hold in the setup; the ending is bound by the clock alone
// (a sanitizer build checks the helper's memory there, stopping every thread while it does), and
// is believed only once a whole report has come, which the plug-in, closed by then, cannot hold off.
// A stage told that is not the one after the one before (told again, going back, skipping ahead,
// past the ending), or the ending told before a whole report, is refused at once: it was not told
// by the helper, and no limit judged from what is told would hold any more.
// When more than one limit has run out by a look, the verdict names the one that ran out first.
class TVstProbeLimits {
public:
    using Clock = std::chrono::steady_clock;

    TVstProbeLimits(const TVstProbeTimes& Times, Clock::time_point Start);

    // A look at Now: Told are the stages told since the last look, in the order they came;
    // ReportWritten, whether a whole report had come by the time they were read; and Threads are
    // the helper's threads.
    TVstProbeVerdict Look(Clock::time_point Now, const std::vector<int>& Told, bool ReportWritten,
                          const TThreadTimes& Threads);
    // Once the helper has ended by itself: RecordBroken when the stages told since the last look
    // (Told, ReportWritten as for Look) break the record, EndedEarly when they do not reach its
    // ending, else Going. The limits of time are not judged any more.
    TVstProbeVerdict AtTheEnd(const std::vector<int>& Told, bool ReportWritten) const;

private:
    // The stage the record is at with Told after the stages told before; none when Told breaks it.
    std::optional<int> StageAfter(const std::vector<int>& Told, bool ReportWritten) const;
    bool InPluginStage() const { return stage_ >= 1 && stage_ < kVstProbeEndingStage; }
    // Adds the span in which a thread waited, up to Now, to the waits.
    void Waited(Clock::duration span, Clock::time_point now);

    TVstProbeTimes times_;
    Clock::time_point start_;
    TThreadActivity activity_;
    int stage_ = 0;
    // Each thread's run time at the first look in the stage; a thread begun later ran none before.
    std::map<pid_t, std::int64_t> ranBefore_;
    TThreadTimes last_;
    Clock::time_point lastLook_;
    // The first look in a stage of the plug-in's, and the time gone in its stages since.
    Clock::time_point pluginStart_;
    Clock::duration pluginGone_{};
    // When, since the plug-in's first stage, one of the threads or more waited for a processor:
    // disjoint spans in time order, and their length together.
    std::vector<std::pair<Clock::time_point, Clock::time_point>> waits_;
    Clock::duration waited_{};
};
