#pragma once

#include "vsthost/vst_probe_limits.h"

#include <functional>

// Runs Work in a child process and outlives it: this process takes in every process the child
// leaves behind, also one that left its session (it is their subreaper), and once the child has
// ended, or has been killed for its time, ends every one of them and reaps it. Work is handed a
// call that tells this process the number of each stage of its work as it reaches it (the stage
// record of TVstProbeLimits), and of the stages before it passed over; what it does before the
// first is its own setup. The child is killed once a stage, the whole or the clock has run past
// its limit, or something else was told, as TVstProbeLimits judges from the child's threads: a
// child that is slow, but gets on with its work, is given the time it takes, one that stops or
// goes round in circles is not, and none is given more than the clock's time. Work's standard
// output, its report, goes to this process's own through this process, which takes the child's
// ending for the child's only once a whole report has come before it. Work ends its process
// itself (_exit) with 0 when it did what it should.
//
// The process that started this one is its caller: once the caller has ended (SIGTERM, sent when
// it ends, or its end of the standard output, the report's pipe, closed), the child and every
// process left behind are ended at once, and so is this process. The child is killed when this
// process ends in any way.
//
// Returns 0 when the child told kVstProbeEndingStage and ended with 0; kVstProbeTimedOutStatus
// when it was killed for a stage's time, kVstProbeTooLongStatus for the whole time,
// kVstProbeOverClockStatus for the clock's and kVstProbeRecordBrokenStatus for its record (also
// when that is found only once it has ended); kVstProbeEndedEarlyStatus when it ended by itself
// (not by a signal) before it told kVstProbeEndingStage; 1 otherwise (it crashed, or ended with
// another status after its ending: what a plug-in makes it exit with never reads as one of these
// answers; or the caller went).
using TSupervisedWork = std::function<void(const std::function<void(int Stage)>& Reached)>;
int RunSupervised(const TVstProbeTimes& Times, const TSupervisedWork& Work);
