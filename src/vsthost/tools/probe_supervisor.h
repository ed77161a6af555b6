#pragma once

#include <functional>

// Runs Work in a child process and outlives it: this process takes in every process the child
// leaves behind, also one that left its session (it is their subreaper), and once the child has
// ended, or has run past TimeoutMs and been killed, ends every one of them and reaps it. Work ends
// its process itself (_exit) with 0 when it did what it should.
//
// Returns 0 when the child ended with 0, kVstProbeTimedOutStatus when it was killed for its time,
// 1 otherwise (it crashed, or ended with another status: what a plug-in makes it exit with never
// reads as one of these answers).
int RunSupervised(int TimeoutMs, const std::function<void()>& Work);
