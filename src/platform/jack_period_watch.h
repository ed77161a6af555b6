#pragma once

#include "platform/jack_caller.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

// What the watch of JACK periods sees of one active client. Its process thread tells each period
// it runs; the watch asks the server a question and tells that the server does not answer, both on
// the watch's own thread.
class JackWatched {
public:
    virtual ~JackWatched() = default;
    // The process thread, once a period: two atomic stores, no lock, no allocation. The time is
    // the monotonic clock in microseconds, the period's length in microseconds.
    void PeriodRan(int64_t nowUs, int64_t periodUs) {
        fLastPeriodUs.store(nowUs, std::memory_order_relaxed);
        fPeriodUs.store(periodUs, std::memory_order_relaxed);
    }
    // Asks the client's server a question that it answers at once whenever it answers at all,
    // through the process's JackCaller; how the call ended.
    virtual JackCallEnd Ask() = 0;
    // The server does not answer (see JackPeriodWatch); told once.
    virtual void NoAnswer() = 0;

private:
    friend class JackPeriodWatch;
    std::atomic<int64_t> fLastPeriodUs{0};
    std::atomic<int64_t> fPeriodUs{0};
};

// Finds a JACK server that hangs while the program's clients are active, when the program makes
// no call into libjack that would meet it. The rule: a client whose server has run none of its
// periods for a while (four periods, at least a quarter of a second and at most two and a half) is
// asked a question, and a server that has not answered it within kJackAnswerTime, the bound of
// every call into libjack, does not answer. Only a server that gives no sign of life for the
// bound is taken for one that hangs: a long period (8192 frames at 22050 Hz is 0.37 s), a machine
// under load that holds the server's periods back, or a server that waits for a slow client all
// run periods again or answer the question within it. A question that is not answered leaves
// libjack stuck for the process, as any call into libjack that does not return.
class JackPeriodWatch {
public:
    // The longest the watch lets a client run no period before it asks.
    static constexpr std::chrono::milliseconds kLongestQuiet{2500};

    JackPeriodWatch();
    // Its thread ends once a question under way is done.
    ~JackPeriodWatch();
    JackPeriodWatch(const JackPeriodWatch&) = delete;
    JackPeriodWatch& operator=(const JackPeriodWatch&) = delete;

    // Watches the client from now on, as if it had just run a period.
    void Watch(std::shared_ptr<JackWatched> watched);
    // Watches it no more. Its question may still be under way, and may still tell NoAnswer.
    void Unwatch(const JackWatched* watched);

private:
    struct State;
    std::shared_ptr<State> fState;
};

// The one watch of the process.
JackPeriodWatch& ProcessJackWatch();
