#include "platform/xrun_counter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One process call: the server's frame time, the period's frames, the clock in microseconds.
struct Call {
    uint32_t frameTime;
    uint32_t frames;
    int64_t us;
};

constexpr uint32_t kRate = 48000;
// 480 frames at 48 kHz: 10 ms.
constexpr uint32_t kPeriod = 480;

// A late period counts once, however late; the call's own lateness within a period, a frame time
// that wraps and a period that changes count nothing.
TEST(XrunCounter, CountsEachPeriodThatCameLateOrRanWithoutTheClientOnce) {
    struct Case {
        std::string name;
        std::vector<Call> calls;
        bool restartBeforeLast;
        int64_t xruns;
    } const cases[] = {
        {"on time",
         {{0, kPeriod, 0}, {480, kPeriod, 10000}, {960, kPeriod, 20000}, {1440, kPeriod, 30000}},
         false,
         0},
        {"a call late by less than a period, then on time",
         {{0, kPeriod, 0}, {480, kPeriod, 19900}, {960, kPeriod, 20000}, {1440, kPeriod, 30000}},
         false,
         0},
        {"a period late by more than a period",
         {{0, kPeriod, 0}, {480, kPeriod, 10000}, {960, kPeriod, 30500}},
         false,
         1},
        {"a period that ran without the client",
         {{0, kPeriod, 0}, {480, kPeriod, 10000}, {1440, kPeriod, 30000}},
         false,
         1},
        {"periods that ran without the client and came late in one gap",
         {{0, kPeriod, 0}, {1440, kPeriod, 100000}},
         false,
         1},
        {"two late periods",
         {{0, kPeriod, 0}, {480, kPeriod, 25000}, {960, kPeriod, 35000}, {1440, kPeriod, 56000}},
         false,
         2},
        {"the frame time wraps",
         {{4294966816u, kPeriod, 0}, {0, kPeriod, 10000}, {480, kPeriod, 20000}},
         false,
         0},
        {"the period grows", {{0, kPeriod, 0}, {480, 960, 10000}, {1440, 960, 30000}}, false, 0},
        {"the gap before a restart",
         {{0, kPeriod, 0}, {480, kPeriod, 10000}, {96000, kPeriod, 5000000}},
         true,
         0},
    };
    for (const Case& entry : cases) {
        XrunCounter counter;
        for (std::size_t i = 0; i < entry.calls.size(); ++i) {
            if (entry.restartBeforeLast && i + 1 == entry.calls.size())
                counter.Restart();
            counter.Feed(entry.calls[i].frameTime, entry.calls[i].frames, kRate, entry.calls[i].us);
        }
        EXPECT_EQ(counter.Count(), entry.xruns) << entry.name;
    }
}

} // namespace
