/*
 * Gives the controls a replaceable millisecond clock that falls back to steady time.
 */
#include "controls/control_clock.h"

#include <chrono>

namespace {

std::function<std::int64_t()>& Clock() {
    // Being local, the function object is constructed on first use, even when that happens during
    // static initialisation.
    static std::function<std::int64_t()> clock;
    return clock;
}

} // namespace

std::int64_t ControlTickCount() {
    if (Clock())
        return Clock()();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::function<std::int64_t()> SetControlClock(std::function<std::int64_t()> clock) {
    auto previous = std::move(Clock());
    Clock() = std::move(clock);
    return previous;
}
