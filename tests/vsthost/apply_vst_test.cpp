#include "apply_vst_fixture.h"
#include "vsthost/vst_mutexes.h"
#include "vsthost/vst_probe_child.h"
#include "vsthost/vst_test_support.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

// Effects applied to a selection through the real effect loader and wrapper around the test
// plug-in: a plug-in's delay, its non-finite output and a busy plug-in never show in the result.
namespace {

using namespace std::chrono_literals;

const bool kFreshProbeForApplyVstTest = sw::test::ResetBeforeEveryTest([] {
    SetVstProbeProgram(kVstProbeProgram);
    SetVstProbeTimeoutMs(0);
});

constexpr int64_t kFrames = 20000;

TEST_F(ApplyVstTest, ADelayingPluginsResultLinesUpWithTheSelectionSampleForSample) {
    TestVstVariant variant("delay256");
    const std::vector<float> original = Ramp(kFrames, 2);
    struct Case {
        int64_t start, end;
    };
    // The second selection ends at the file's end, where silence is fed past it.
    for (const Case& c : std::vector<Case>{{3000, 13000}, {15000, kFrames}, {100, 357}}) {
        SCOPED_TRACE(c.start);
        EXPECT_TRUE(Apply(original, kTestVstPlugin, c.start, c.end) == original);
    }
}

TEST_F(ApplyVstTest, NonFiniteOutputReachesTheDocumentAsZeros) {
    TestVstVariant variant("nan");
    const std::vector<float> original = Ramp(kFrames, 2);
    constexpr int64_t kStart = 3000, kEnd = 13000;
    const std::vector<float> result = Apply(original, kTestVstPlugin, kStart, kEnd);
    ASSERT_EQ(result.size(), original.size());
    std::vector<float> expected = original;
    // Of every four frames the plug-in gives NaN, +infinity, -infinity, then its input.
    for (int64_t t = kStart; t < kEnd; ++t) {
        if ((t - kStart) % 4 != 3) {
            expected[static_cast<std::size_t>(2 * t)] = 0.0f;
            expected[static_cast<std::size_t>(2 * t + 1)] = 0.0f;
        }
    }
    EXPECT_TRUE(std::all_of(result.begin(), result.end(), [](float v) { return std::isfinite(v); }));
    EXPECT_TRUE(result == expected);
}

TEST_F(ApplyVstTest, APluginHeldBusyByAnotherThreadDuringTheApplyChangesNothing) {
    TestVstVariant variant("delay256");
    const std::vector<float> original = Ramp(kFrames, 2);
    std::atomic<bool> held{false};
    std::thread holder;
    during = [&] {
        holder = std::thread([&] {
            LockVSTMutexWaiting();
            held = true;
            std::this_thread::sleep_for(200ms);
            UnlockVSTMutex();
        });
        while (!held) {
            std::this_thread::yield();
        }
    };
    const std::vector<float> result = Apply(original, kTestVstPlugin, 3000, 13000);
    ASSERT_TRUE(holder.joinable()) << "the apply reported no \"" << duringStatus << "\"";
    holder.join();
    EXPECT_TRUE(result == original);
}

} // namespace
