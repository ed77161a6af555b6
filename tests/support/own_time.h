#pragma once

#include "platform/thread_times.h"

#include <chrono>
#include <sys/types.h>
#include <unistd.h>

namespace sw::test {

// How long a step took on the clock (Took), and that less the time the calling thread waited for a
// processor meanwhile (Own): on cores that busy processes share, that wait alone takes seconds,
// while a step that waits for anything else (an answer, a lock, a sleep) is charged all of it. A
// step that should not wait at all is bounded by its own time, not by the time on the clock.
struct StepTime {
    std::chrono::nanoseconds Took{};
    std::chrono::nanoseconds Own{};
};

template <class Step> StepTime TimeStep(Step step) {
    const auto waited = [] {
        return std::chrono::nanoseconds(ReadThreadTimes(getpid())[static_cast<pid_t>(gettid())].Waited);
    };
    const auto start = std::chrono::steady_clock::now();
    const auto waitedBefore = waited();
    step();
    const std::chrono::nanoseconds took = std::chrono::steady_clock::now() - start;
    return {took, took - (waited() - waitedBefore)};
}

template <class Step> std::chrono::nanoseconds OwnTime(Step step) {
    return TimeStep(step).Own;
}

} // namespace sw::test
