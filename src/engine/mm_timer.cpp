#include "engine/mm_timer.h"

#include "base/message_boxes.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds of the steady clock, never 0 (0 marks "no tick yet").
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count() + 1;
}

} // namespace

TMMTimer::TMMTimer(TCallback callback) : fCallback(std::move(callback)) {}

TMMTimer::~TMMTimer() {
    Kill();
}

void TMMTimer::SetEnabled(bool value) {
    if (value == fEnabled)
        return;
    if (!value) {
        Kill();
        fEnabled = false;
    } else {
        fEnabled = StartTimer();
    }
}

void TMMTimer::SetInterval(int32_t ms) {
    Change(fInterval, ms);
}

void TMMTimer::SetResolution(int32_t ms) {
    Change(fResolution, ms);
}

void TMMTimer::Change(uint8_t& setting, int32_t ms) {
    if (static_cast<uint8_t>(ms) == setting)
        return;
    // The running thread reads the settings: they change only while the timer is stopped.
    const bool wasEnabled = fEnabled;
    SetEnabled(false);
    setting = static_cast<uint8_t>(ms);
    SetEnabled(wasEnabled);
}

bool TMMTimer::StartTimer() {
    fPreviousTick = 0;
    fTotal = 0;
    // The system timer offers periods from 1 ms on; a resolution of 0 cannot be had.
    if (fResolution < 1) {
        ShowError("The midi timer on this system does not support the resolution you have selected ...");
        return false;
    }
    if (fInterval < 1) {
        ShowError("The midi timer cannot be created ! Try adjusting the midi timer settings in audio/midi "
                  "setup ...");
        return false;
    }
    try {
        // Each run has its own stop state: a run stopped from its own tick may still be finishing
        // that tick while the timer starts again.
        fRun = std::make_shared<TRunState>();
        fThread = std::thread(
            [this, run = fRun, interval = std::chrono::milliseconds(fInterval)] { Run(*run, interval); });
    } catch (const std::system_error&) {
        ShowError("The midi timer cannot be created ! Try adjusting the midi timer settings in audio/midi "
                  "setup ...");
        return false;
    }
    return true;
}

void TMMTimer::Kill() {
    if (!fThread.joinable())
        return;
    {
        std::lock_guard lock(fRun->Lock);
        fRun->Stopping = true;
    }
    fRun->Signal.notify_all();
    // A timer stopped from its own tick cannot wait for itself; its thread ends after that tick.
    if (fThread.get_id() == std::this_thread::get_id())
        fThread.detach();
    else
        fThread.join();
}

void TMMTimer::Run(TRunState& run, std::chrono::milliseconds interval) {
    auto next = Clock::now();
    std::unique_lock lock(run.Lock);
    for (;;) {
        next += interval;
        if (run.Signal.wait_until(lock, next, [&run] { return run.Stopping; }))
            return;
        lock.unlock();
        Tick();
        lock.lock();
        // After a stall the schedule restarts from now instead of firing a burst of late ticks.
        const auto now = Clock::now();
        if (now > next + interval)
            next = now;
    }
}

void TMMTimer::Tick() {
    try {
        const int64_t now = NowMs();
        const int32_t elapsed = fPreviousTick == 0 ? 0 : static_cast<int32_t>(now - fPreviousTick);
        fPreviousTick = now;
        fTotal += elapsed;
        const TMMTimerTick tick{elapsed, fTotal, 0};
        if (fCallback)
            fCallback(tick);
    } catch (...) {
        // A failing tick must not end the timer thread or the program.
    }
}
