#pragma once

#include "platform/thread_times.h"

#include <chrono>
#include <cstdint>
#include <map>

// What the probe decides at a look at the helper that opens a plug-in.
enum class TVstProbeVerdict { Going, StageTimedOut, TooLong };

// The time limits of a plug-in's opening in the probe's helper, judged from what the scheduler
// counts for the helper's threads. A busy machine slows a plug-in but does not stop it: its
// threads still get a processor now and then, and wait for one in between. So:
// - a stage is over its time once, in it, the threads have done nothing for StageTime (none ran
//   or waited for a processor, none began or ended): the plug-in waits for something that does
//   not come. Waiting for another process (the X server) is nothing only while no answer comes:
//   each answer wakes the thread that waits for it, and it runs;
// - a stage is also over its time once one thread has run for StageTime of processor time in it:
//   the plug-in is busy without getting anywhere;
// - the whole is over its time once WholeTime has gone since the first stage began, less the time
//   the threads waited for a processor: the plug-in keeps waking up without getting through.
// Stage 0 is the probe's own setup before the plug-in's first stage (its connection to the
// display): the stage rules hold for it, but its time is not the plug-in's. When more than one
// limit has run out by a look, the verdict names the one that ran out first.
class TVstProbeLimits {
public:
    using Clock = std::chrono::steady_clock;

    TVstProbeLimits(Clock::duration StageTime, Clock::duration WholeTime, Clock::time_point Start);

    // A look at Now: Stage stages have begun (0: none yet), and Threads are the helper's threads.
    TVstProbeVerdict Look(Clock::time_point Now, int Stage, const TThreadTimes& Threads);

private:
    Clock::duration stageTime_;
    Clock::duration wholeTime_;
    TThreadActivity activity_;
    int stage_ = 0;
    // Each thread's run time at the first look in the stage; a thread begun later ran none before.
    std::map<pid_t, std::int64_t> ranBefore_;
    TThreadTimes last_;
    Clock::time_point lastLook_;
    // The whole's time so far.
    Clock::duration own_{};
};
