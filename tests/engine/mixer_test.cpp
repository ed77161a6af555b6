/*
 * Drives the sound engine's callback list with synthetic sources and checks the mixed samples and
 * the two level meters. The fixture builds an output buffer, passes it through CallAll as a device
 * would, and returns what was written. The sources count their calls, so a test can tell a freshly
 * mixed period from a copied one. Master volume and the meter levels are globals shared by the
 * tests, so the fixture resets them before each one.
 */
#include "base/master_factors.h"
#include "engine/audio_callbacks.h"
#include "engine/sound_engine.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A source that writes the same value into every value of its block and counts its calls.
struct ConstantSource {
    float value = 0.0f;
    int calls = 0;
    static void Fill(const TSPCallbackParams& params) {
        auto& self = *static_cast<ConstantSource*>(params.UserData);
        auto& block = *static_cast<TSPAudioBlock*>(params.Argument);
        ++self.calls;
        // Overwrites the block instead of adding to it, so a correct sum of several sources shows
        // that one source's values do not wipe out another's.
        std::fill_n(static_cast<float*>(block.Data), block.Count, self.value);
    }
};

// A source whose k-th call writes k + 1 into its block.
struct CountingSource {
    int calls = 0;
    static void Fill(const TSPCallbackParams& params) {
        auto& self = *static_cast<CountingSource*>(params.UserData);
        auto& block = *static_cast<TSPAudioBlock*>(params.Argument);
        ++self.calls;
        std::fill_n(static_cast<float*>(block.Data), block.Count, static_cast<float>(self.calls));
    }
};

class Mixer : public testing::Test {
protected:
    Mixer() {
        sources.SetBufferSize(TSPSoundEngine::kMixerBufferSize);
        gMasterVolume = 1.0f;
        ClearEngineLevels();
    }
    // Tests change this global, so it is put back to 1 for whatever runs next in the same process.
    ~Mixer() override { gMasterVolume = 1.0f; }

    // One request of blocks of n values from the device; returns the output.
    std::vector<float> Request(int32_t n = 88, int32_t blocks = 1, int32_t device = 0) {
        // The -7 prefill makes any value the mixer fails to write show up in the comparison, even
        // where silence is expected.
        std::vector<float> output(static_cast<std::size_t>(n * blocks), -7.0f);
        TSPAudioBlock request{output.data(), n, blocks, nullptr, device};
        sources.CallAll(&request);
        return output;
    }

    TSPAudioSources sources;
};

TEST_F(Mixer, WithoutSourcesTheOutputIsSilentAndTheLevelsZero) {
    // Starts from a nonzero level, so reading 0 afterwards proves that the request updated the
    // meter.
    gEngineLevelLeft = 500.0f;
    const auto output = Request();
    EXPECT_EQ(output, std::vector<float>(88, 0.0f));
    EXPECT_EQ(gEngineLevelLeft.load(), 0.0f);
    EXPECT_EQ(gEngineLevelRight.load(), 0.0f);
}

TEST_F(Mixer, SumsTheEnabledSourcesAndSkipsADisabledOne) {
    // These values and their sums are exact in binary floating point, so exact comparison works:
    // 0.25 + 0.125 = 0.375, and 0.875 once b joins.
    ConstantSource a{0.25f}, b{0.5f}, c{0.125f};
    sources.Register(1, &ConstantSource::Fill, &a);
    sources.Register(2, &ConstantSource::Fill, &b);
    sources.Register(3, &ConstantSource::Fill, &c);
    sources.DisableClient(2);
    EXPECT_EQ(Request(), std::vector<float>(88, 0.375f));
    EXPECT_EQ(b.calls, 0);
    sources.EnableClient(2);
    EXPECT_EQ(Request(), std::vector<float>(88, 0.875f));
}

TEST_F(Mixer, MasterVolumeScalesTheMixExactlyAndTheMetersReadThePeakOfTheLastBlock) {
    struct Case {
        float volume, value;
        int32_t level;
    };
    // round(200 * log10(2 * round(rms * 65536))), the rms taken over both channels' values.
    for (const Case& c :
         {Case{1.0f, 1.0f, 993}, Case{0.5f, 1.0f, 933}, Case{0.3f, 0.7f, 858}, Case{0.0f, 1.0f, 0}}) {
        // With value and volume 1, each channel's squares are averaged over all 88 values though
        // only 44 are its own, giving an rms of sqrt(0.5). That scales to 46341, and 200 *
        // log10(92682) rounds to 993.
        ConstantSource source{c.value};
        const int32_t id = sources.Register(1, &ConstantSource::Fill, &source);
        gMasterVolume = c.volume;
        EXPECT_EQ(Request(), std::vector<float>(88, c.value * c.volume)) << c.volume;
        EXPECT_EQ(gEngineLevelLeft.load(), c.level) << c.volume;
        EXPECT_EQ(gEngineLevelRight.load(), c.level) << c.volume;
        // The source lives for one iteration only, so it must be unregistered before its pointer
        // dangles; it would also add to the next case's mix.
        sources.Unregister(id);
    }
}

TEST_F(Mixer, TheMetersMeasureEachChannelAndFollowTheLastBlock) {
    struct LeftOnly {
        static void Fill(const TSPCallbackParams& params) {
            auto& block = *static_cast<TSPAudioBlock*>(params.Argument);
            auto* values = static_cast<float*>(block.Data);
            // Samples are interleaved with left at even indices. The odd ones stay unwritten, so
            // the right meter reads 0 only if no ones from the loud block remain there.
            for (int32_t i = 0; i < block.Count; i += 2)
                values[i] = 1.0f;
        }
    };
    ConstantSource loud{1.0f};
    const int32_t id = sources.Register(1, &ConstantSource::Fill, &loud);
    Request();
    sources.Unregister(id);
    // Null user data is fine here because LeftOnly::Fill never reads it.
    sources.Register(1, &LeftOnly::Fill, nullptr);
    Request();
    EXPECT_EQ(gEngineLevelLeft.load(), 993.0f);
    EXPECT_EQ(gEngineLevelRight.load(), 0.0f);
}

TEST_F(Mixer, AnEmptyRequestHalvesTheLevels) {
    gEngineLevelLeft = 800.0f;
    gEngineLevelRight = 400.0f;
    Request(0);
    EXPECT_EQ(gEngineLevelLeft.load(), 400.0f);
    EXPECT_EQ(gEngineLevelRight.load(), 200.0f);
}

TEST_F(Mixer, ARequestOfTwoBlocksCallsEachSourceTwiceInOrder) {
    CountingSource source;
    sources.Register(1, &CountingSource::Fill, &source);
    const auto output = Request(88, 2);
    EXPECT_EQ(source.calls, 2);
    EXPECT_EQ(std::vector<float>(output.begin(), output.begin() + 88), std::vector<float>(88, 1.0f));
    EXPECT_EQ(std::vector<float>(output.begin() + 88, output.end()), std::vector<float>(88, 2.0f));
}

TEST_F(Mixer, SeveralOutputDevicesShareOneMixPerPeriod) {
    CountingSource source;
    sources.Register(1, &CountingSource::Fill, &source);
    // Device 0 runs ahead by three periods, device 1 follows: each period is mixed once.
    std::vector<float> first, second;
    // Device 0 mixes periods 1 to 3 alone. In the next loop it mixes period 4 first, and device 1
    // then receives a copy of that one, hence 13 calls for 23 requests.
    for (int i = 0; i < 3; ++i)
        first.push_back(Request(88, 1, 0)[0]);
    for (int i = 0; i < 10; ++i) {
        first.push_back(Request(88, 1, 0)[0]);
        second.push_back(Request(88, 1, 1)[0]);
    }
    EXPECT_EQ(source.calls, 13);
    // Device 1 joined at the newest period and then followed the same sequence.
    EXPECT_EQ(second, (std::vector<float>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(first, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
}

TEST_F(Mixer, ADeviceThatFallsFarBehindJoinsTheNewestPeriod) {
    CountingSource source;
    sources.Register(1, &CountingSource::Fill, &source);
    // Device 1 mixes period 1 and then stops asking. Device 0's first request copies that period,
    // so its kPeriods + 5 requests add only kPeriods + 4 calls.
    Request(88, 1, 1);
    for (int i = 0; i < TSPMixPeriods::kPeriods + 5; ++i)
        Request(88, 1, 0);
    // Device 0 joined at device 1's period and mixed the rest; device 1 gets a copy of the newest.
    EXPECT_EQ(Request(88, 1, 1)[0], float(TSPMixPeriods::kPeriods + 5));
    EXPECT_EQ(source.calls, TSPMixPeriods::kPeriods + 5);
}

TEST_F(Mixer, ResettingThePeriodsLetsTheNextRequestMixAfresh) {
    CountingSource source;
    sources.Register(1, &CountingSource::Fill, &source);
    Request(88, 1, 0);
    sources.ResetPeriods();
    // Without the reset, device 1 would join at the existing period and read 1; a value of 2 shows
    // the source was called again.
    EXPECT_EQ(Request(88, 1, 1)[0], 2.0f);
}

TEST_F(Mixer, ARequestLargerThanThePeriodHistoryIsStillMixed) {
    ConstantSource source{0.5f};
    sources.Register(1, &ConstantSource::Fill, &source);
    const int32_t n = TSPMixPeriods::kValues;
    EXPECT_EQ(Request(n, 2), std::vector<float>(std::size_t(2) * n, 0.5f));
}

TEST(MeterLevel, AmplitudeToMeterLevelIsTwoHundredLogOfTwiceTheAmplitude) {
    struct Case {
        int64_t x;
        int32_t level;
    };
    // Inputs of zero or below give 0, avoiding the logarithm. For 65536 the result is about
    // 1023.5, which gives 1024 and so pins rounding rather than truncation.
    for (const Case& c :
         {Case{-5, 0}, Case{0, 0}, Case{1, 60}, Case{23170, 933}, Case{46341, 993}, Case{65536, 1024}})
        EXPECT_EQ(AmplitudeToMeterLevel(c.x), c.level) << c.x;
}

} // namespace
