#pragma once

#include <chrono>
#include <functional>

// Runs Work in a child process and outlives it: this process takes in every process the child
// leaves behind, also one that left its session (it is their subreaper), and once the child has
// ended, or has been killed for its time, ends every one of them and reaps it. Work is handed a
// call to make as it begins each stage of its work; what it does before the first is its own
// setup. The child is killed once a stage or the whole has run past its limit, as
// TVstProbeLimits judges from the child's threads: a child that is slow, but gets on with its
// work, is given the time it takes, one that stops or goes round in circles is not. Work ends its
// process itself (_exit) with 0 when it did what it should.
//
// Returns 0 when the child ended with 0, kVstProbeTimedOutStatus when it was killed for a stage's
// time, kVstProbeTooLongStatus for the whole time, 1 otherwise (it crashed, or ended with another
// status: what a plug-in makes it exit with never reads as one of these answers).
using TSupervisedWork = std::function<void(const std::function<void()>& StageBegins)>;
int RunSupervised(std::chrono::milliseconds StageTime, std::chrono::milliseconds WholeTime,
                  const TSupervisedWork& Work);
