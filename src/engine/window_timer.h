#pragma once

#include "engine/mm_timer.h"
#include "platform/window_messages.h"

#include <atomic>
#include <cstdint>
#include <functional>

// A timer whose handler runs on the window thread, like a window's timer: while enabled, a timer
// thread posts one tick message every interval to a hidden message window, and the handler runs
// when the window thread delivers it. Ticks do not pile up: while one tick is still queued, the
// next ones are dropped. Window thread only, apart from the posting.
class TWindowTimer {
public:
    TWindowTimer(int32_t intervalMs, std::function<void()> handler);
    ~TWindowTimer();
    TWindowTimer(const TWindowTimer&) = delete;
    TWindowTimer& operator=(const TWindowTimer&) = delete;

    // After SetEnabled(false) returns, the handler runs no more, also for a tick already queued.
    void SetEnabled(bool value);
    bool Enabled() const { return fEnabled; }
    int32_t Interval() const { return fTimer.Interval(); }

    static constexpr MessageCode kTickMessage = 0x0113;

private:
    void Deliver();

    std::function<void()> fHandler;
    WindowHandle fWindow = 0;
    std::atomic<bool> fQueued{false};
    bool fEnabled = false;
    TMMTimer fTimer;
};
