#include "dsp/filters/butterworth_filters.h"
#include "dsp/filters/filter_types.h"
#include "dsp/filters/multi_filter.h"
#include "dsp/filters/pink_noise_filter.h"
#include "dsp/filters/simple_filters.h"
#include "dsp/signal_constants.h"
#include "platform/dsp_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <new>
#include <random>
#include <stdexcept>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

class MultiFilterTest : public testing::Test {
protected:
    void SetUp() override {
        CreateSignalConstants();
        SetupDSPContext(context, 44100, 44);
    }
    void TearDown() override { FreeSignalConstants(); }

    void Prepare(TDSPMultiFilter& selector) {
        selector.SetBuffered(true);
        selector.SetContext(&context);
    }

    std::vector<double> Noise(size_t count, unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> noise(-1.0, 1.0);
        std::vector<double> samples(count);
        for (double& x : samples)
            x = noise(random);
        return samples;
    }

    TDSPContext context{};
};

// A selector whose next creation fails, as when memory runs out.
class FailingSelector : public TDSPMultiFilter {
public:
    bool failNext = false;

protected:
    std::unique_ptr<TDSPCustomFilter> NewFilter(int type) override {
        if (failNext)
            throw std::bad_alloc();
        return TDSPMultiFilter::NewFilter(type);
    }
};

TEST_F(MultiFilterTest, NewSelectorHoldsTheFirstTypeAndIgnoresItAgain) {
    TDSPMultiFilter selector;
    ASSERT_NE(selector.Filter, nullptr);
    EXPECT_EQ(typeid(*selector.Filter), typeid(TButterworthFilterLP));
    EXPECT_TRUE(selector.Ready);
    EXPECT_TRUE(selector.Enabled);
    const TDSPCustomFilter* first = selector.Filter.get();
    selector.SetFilterType(0.0);
    EXPECT_EQ(selector.Filter.get(), first);
}

TEST_F(MultiFilterTest, TypeValuesRoundToEvenWithinTheTable) {
    const struct {
        double value;
        int type;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-3, 0}, {99, 50}, {36, 36}, {37, 37}};
    for (const auto& c : cases) {
        TDSPMultiFilter selector;
        selector.SetFilterType(c.value);
        EXPECT_EQ(selector.FilterType, c.type) << c.value;
        const auto expected = CreateFilterOfType(c.type);
        EXPECT_EQ(typeid(*selector.Filter), typeid(*expected)) << c.value;
    }
    EXPECT_EQ(typeid(*CreateFilterOfType(36)), typeid(TPinkNoiseFilter));
    EXPECT_EQ(typeid(*CreateFilterOfType(37)), typeid(TPinkNoiseFilter));
}

TEST_F(MultiFilterTest, ASwapCarriesCutoffResonanceAndBandwidthOver) {
    TDSPMultiFilter selector;
    Prepare(selector);
    selector.Filter->SetCutoff(1000.0);
    selector.Filter->SetResonance(0.4);
    selector.Filter->SetBandwidth(0.2);
    selector.SetFilterType(39);
    ASSERT_EQ(typeid(*selector.Filter), typeid(TSimpleLP));
    EXPECT_EQ(selector.Filter->Cutoff, 1000.0);
    EXPECT_EQ(selector.Filter->Resonance, 0.4);
    EXPECT_EQ(selector.Filter->Bandwidth, 0.2);
    EXPECT_EQ(selector.Filter->Context, &context);
}

TEST_F(MultiFilterTest, AFailedSwapLeavesNoFilterAndPassesTheInputThrough) {
    FailingSelector selector;
    Prepare(selector);
    const auto input = Noise(context.BlockLength, 1);
    std::copy(input.begin(), input.end(), selector.InBuffer);
    selector.Process(); // a block of the old filter stays in OutBuffer
    std::copy(input.begin(), input.end(), selector.InBuffer);
    selector.failNext = true;
    selector.SetFilterType(5);
    EXPECT_FALSE(selector.Ready);
    EXPECT_EQ(selector.Filter, nullptr);

    std::copy(input.begin(), input.end(), selector.InBuffer);
    selector.Process();
    for (int i = 0; i < context.BlockLength; ++i)
        ASSERT_EQ(selector.OutBuffer[i], input[i]) << "sample " << i;
    selector.Input = 0.25;
    selector.ProcessSample();
    EXPECT_EQ(selector.Output, 0.25);
    std::vector<double> buffer = input;
    selector.ProcessBuffer(buffer.data());
    EXPECT_EQ(buffer, input);

    selector.failNext = false;
    selector.SetFilterType(6);
    EXPECT_TRUE(selector.Ready);
    ASSERT_NE(selector.Filter, nullptr);
}

// A run of samples, in place or into another buffer, in runs longer and shorter than a block,
// gives exactly what the same samples give one at a time, for every type, and leaves Input and
// Output on the last sample.
TEST_F(MultiFilterTest, ARunGivesWhatTheSamplesGiveOneAtATime) {
    const auto input = Noise(400, 3);
    for (int type = 0; type < kFilterTypeCount; ++type) {
        TDSPMultiFilter bySample, byRun;
        for (TDSPMultiFilter* selector : {&bySample, &byRun}) {
            Prepare(*selector);
            selector->SetFilterType(type);
            selector->Filter->SetCutoff(1000.0);
            selector->Filter->SetResonance(0.5);
            selector->Filter->SetBandwidth(0.5);
        }
        std::vector<double> expected(input.size());
        for (size_t i = 0; i < input.size(); ++i) {
            bySample.Input = input[i];
            bySample.ProcessSample();
            expected[i] = bySample.Output;
        }
        std::vector<double> actual = input;
        byRun.ProcessRun(input.data(), actual.data(), 150);
        byRun.ProcessRun(actual.data() + 150, actual.data() + 150, 7);
        byRun.ProcessRun(input.data() + 157, actual.data() + 157, 243);
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_EQ(actual[i], expected[i]) << "type " << type << ", sample " << i;
        EXPECT_EQ(byRun.Input, input.back()) << "type " << type;
        EXPECT_EQ(byRun.Output, expected.back()) << "type " << type;
    }
}

// Output of a selector freshly switched to the type, for one block.
std::vector<double> FreshBlock(TDSPContext& context, int type, const double* input) {
    TDSPMultiFilter selector;
    selector.SetBuffered(true);
    selector.SetContext(&context);
    selector.Filter->SetCutoff(1000.0);
    selector.Filter->SetResonance(0.5);
    selector.Filter->SetBandwidth(0.5);
    selector.SetFilterType(type);
    std::copy_n(input, context.BlockLength, selector.InBuffer);
    selector.Process();
    return {selector.OutBuffer, selector.OutBuffer + context.BlockLength};
}

// The audio thread renders block after block inside the DSP lock while the window thread
// switches the type after every block, through all 51 types and back. Each block must come out
// exactly as a freshly made filter of its type renders it: nothing of the old filter, no
// repeated block, no garbage.
TEST_F(MultiFilterTest, SwitchingEveryBlockWhileRenderingGivesEachBlockAFreshFilter) {
    TDSPMultiFilter selector;
    Prepare(selector);
    selector.Filter->SetCutoff(1000.0);
    selector.Filter->SetResonance(0.5);
    selector.Filter->SetBandwidth(0.5);
    constexpr int kBlocks = 2 * kFilterTypeCount + 1;
    const auto input = Noise(static_cast<size_t>(kBlocks) * context.BlockLength, 2);
    std::vector<double> output(input.size());
    std::vector<int> types(kBlocks);
    std::atomic<int> rendered{0}, switched{0};
    std::thread audio([&] {
        for (int block = 0; block < kBlocks; ++block) {
            while (switched.load() < block)
                std::this_thread::yield();
            EnterDspLock();
            types[block] = selector.FilterType;
            std::copy_n(&input[block * context.BlockLength], context.BlockLength, selector.InBuffer);
            selector.Process();
            std::copy_n(selector.OutBuffer, context.BlockLength, &output[block * context.BlockLength]);
            LeaveDspLock();
            rendered.store(block + 1);
        }
    });
    for (int block = 1; block < kBlocks; ++block) {
        while (rendered.load() < block)
            std::this_thread::yield();
        selector.SetFilterType(block % kFilterTypeCount);
        switched.store(block);
    }
    audio.join();
    for (int block = 1; block < kBlocks; ++block) {
        ASSERT_EQ(types[block], block % kFilterTypeCount);
        const auto expected = FreshBlock(context, types[block], &input[block * context.BlockLength]);
        for (int i = 0; i < context.BlockLength; ++i)
            ASSERT_EQ(output[block * context.BlockLength + i], expected[i])
                << "block " << block << " (type " << types[block] << ") sample " << i;
    }
}

// Without any pacing: the window thread switches as fast as it can while the audio thread
// renders inside the DSP lock. Nothing may crash or race, and every sample stays finite.
TEST_F(MultiFilterTest, SwitchingFreelyWhileRenderingStaysFinite) {
    TDSPMultiFilter selector;
    Prepare(selector);
    const auto input = Noise(context.BlockLength, 3);
    std::atomic<int> rendered{0};
    std::atomic<bool> finite{true};
    std::thread audio([&] {
        for (int block = 0; block < 3000; ++block) {
            EnterDspLock();
            std::copy(input.begin(), input.end(), selector.InBuffer);
            selector.Process();
            for (int i = 0; i < context.BlockLength; ++i)
                if (!std::isfinite(selector.OutBuffer[i]))
                    finite = false;
            LeaveDspLock();
            rendered.store(block + 1);
        }
    });
    for (int step = 0; rendered.load() < 3000; ++step)
        selector.SetFilterType(step % kFilterTypeCount);
    audio.join();
    EXPECT_TRUE(finite);
}

} // namespace
