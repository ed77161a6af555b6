#pragma once

#include <cstdint>
#include <functional>

#include "controls/control_clock.h"

// Puts a clock that only moves when told in place of the controls' clock while it lives.
class TestClock {
public:
    TestClock() : previous_(SetControlClock([this] { return now_; })) {}
    ~TestClock() { SetControlClock(previous_); }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    void Advance(std::int64_t ms) { now_ += ms; }

private:
    std::int64_t now_ = 1000000;
    std::function<std::int64_t()> previous_;
};
