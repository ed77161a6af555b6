#pragma once

#include "platform/jack_client.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

// What the JACK client's tests share: events that count the client's periods, and a wait.
class CountingEvents : public JackClientEvents {
public:
    void JackProcess(uint32_t) override { Periods.fetch_add(1); }
    void JackBufferSizeChanged(uint32_t) override {}
    void JackSampleRateChanged(uint32_t) override {}
    void JackShutdown(const std::string&) override {}
    void JackNoAnswer() override { NoAnswers.fetch_add(1); }
    std::atomic<int> Periods{0};
    std::atomic<int> NoAnswers{0};
};

// Waits until done answers true; false when that has not happened within a very long time
// (something hangs).
template <class Done> bool WaitUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done())
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return true;
}
