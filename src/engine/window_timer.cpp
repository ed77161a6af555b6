/*
 * Carries ticks from the timer's thread to the window thread by way of a posted message, with
 * fQueued allowing one waiting tick at a time.
 */
#include "engine/window_timer.h"

TWindowTimer::TWindowTimer(int32_t intervalMs, std::function<void()> handler)
    : fHandler(std::move(handler)), fTimer([this](const TMMTimerTick&) {
          // The exchange tests and sets the flag in one step; only the tick that finds it false
          // posts a message.
          if (!fQueued.exchange(true))
              PostWindowMessage(fWindow, kTickMessage, 0, 0);
      }) {
    fWindow = CreateMessageWindow([this](MessageCode code, WParam, LParam) -> std::intptr_t {
        if (code == kTickMessage)
            Deliver();
        return 0;
    });
    fTimer.SetResolution(1);
    fTimer.SetInterval(intervalMs);
}

TWindowTimer::~TWindowTimer() {
    // The timer stops first, so that it does not post to a window already destroyed.
    fTimer.SetEnabled(false);
    DestroyMessageWindow(fWindow);
}

void TWindowTimer::SetEnabled(bool value) {
    if (value == fEnabled)
        return;
    fTimer.SetEnabled(value);
    // Read back from the timer, so a start that did not succeed leaves this false.
    fEnabled = fTimer.Enabled();
}

void TWindowTimer::Deliver() {
    // Cleared before the handler runs, so a tick arriving during a long handler can still be
    // queued.
    fQueued = false;
    if (fEnabled && fHandler)
        fHandler();
}
