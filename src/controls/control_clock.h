#pragma once

#include <cstdint>
#include <functional>

// The millisecond tick count that the controls' timing rules read (the settle pause of the
// key-safe edit). Tests install their own clock so that no rule depends on how fast the
// machine runs.
std::int64_t ControlTickCount();

// Replaces the clock; an empty function brings back the steady system clock. Returns the one
// that was installed before.
std::function<std::int64_t()> SetControlClock(std::function<std::int64_t()> clock);
