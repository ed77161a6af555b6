#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

// Holds the first call of a callback inside it until the test lets go, to check that stopping
// waits for a call in progress.
class RunningCall {
public:
    // The callback's body: the first call waits until it is let go. It holds no lock of its own
    // while it waits, so the only lock it blocks under is the one the test is about.
    void Call() {
        if (fDone)
            return;
        fEntered = true;
        while (!fReleased)
            std::this_thread::yield();
        fDone = true;
    }

    // Waits for the first call to be inside, runs stop on another thread and checks that it does not
    // return before the call is let go.
    void ExpectStopWaits(const std::function<void()>& stop) {
        while (!fEntered)
            std::this_thread::yield();
        std::atomic<bool> stopped{false};
        std::thread stopper([&] {
            stop();
            stopped = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(stopped) << "the stop returned while a call was still running";
        fReleased = true;
        stopper.join();
        EXPECT_TRUE(fDone);
    }

private:
    std::atomic<bool> fEntered{false};
    std::atomic<bool> fReleased{false};
    std::atomic<bool> fDone{false};
};
