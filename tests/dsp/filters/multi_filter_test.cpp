#include "dsp/filters/butterworth_filters.h"
#include "dsp/filters/filter_types.h"
#include "dsp/filters/multi_filter.h"
#include "dsp/filters/pink_noise_filter.h"
#include "dsp/filters/simple_filters.h"
#include "dsp/signal_constants.h"
#include "filter_response.h"
#include "platform/dsp_lock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <new>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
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

namespace {

// The largest magnitude of the transform of h, padded with zeros to four times its length (a
// power of two), so that a sharp peak falls near a bin.
double LargestGain(const std::vector<double>& h) {
    const std::size_t n = 4 * h.size();
    std::vector<std::complex<double>> a(n);
    std::copy(h.begin(), h.end(), a.begin());
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> turn = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < len / 2; ++k, w *= turn) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    double largest = 0;
    for (std::size_t k = 0; k <= n / 2; ++k) {
        largest = std::max(largest, std::abs(a[k]));
    }
    return largest;
}

// A loop that holds a filter is scaled by the filter's largest gain: a value below the truth
// lets the loop grow. Every type, at low and full resonance, against the transform of its impulse
// response over three quarters of a second. The impulse keeps each type in the range where it is
// the linear recurrence its gain is worked out for: small below the soft limits, tanh and cubic
// curves, large above the flush of quiet outputs to 0 (a unit impulse through a sharp low peak
// falls into that flush at every zero crossing and reads as up to twice the gain).
TEST_F(MultiFilterTest, EveryTypeTellsItsLargestGain) {
    const struct {
        std::vector<int> types;
        double impulse;
    } rows[] = {
        {{0,  1,  2,  3,  4,  5,  6,  7,  12, 18, 19, 20, 21, 22, 23, 24, 25,
          26, 27, 28, 29, 36, 37, 38, 39, 40, 41, 42, 43, 44, 46, 47, 48, 50},
         1.0},
        {{8, 9, 10, 11, 13, 14, 15, 16, 17, 30, 45, 49}, 1e-3},
        {{31, 32, 33, 34, 35}, 1e4},
    };
    for (const auto& row : rows) {
        for (const int type : row.types) {
            for (const double q : {1.0, 700.0, 1000.0}) {
                for (const double cutoff : {300.0, 4096.0}) {
                    TDSPMultiFilter selector;
                    Prepare(selector);
                    selector.SetFilterType(type);
                    auto probe = CreateFilterOfType(type);
                    probe->SetContext(&context);
                    for (TDSPCustomFilter* filter : {selector.Filter.get(), probe.get()}) {
                        filter->SetCutoff(cutoff);
                        filter->SetResonance(q * 0.001);
                        filter->SetBandwidth(0.2);
                    }
                    // A silent block first: the Moog ladder's first sample after a reset runs on
                    // half its gains while its coefficients' means settle.
                    std::vector<double> silence(static_cast<std::size_t>(context.MsLength), 0.0);
                    probe->ProcessBuffer(silence.data());
                    const std::vector<double> h = MeasureImpulseResponse(*probe, 1 << 15, row.impulse);
                    const double measured = std::max(LargestGain(h), 1.0);
                    const double told = selector.PeakGain();
                    const std::string what = "type " + std::to_string(type) + " Q " + std::to_string(q) +
                                             " cutoff " + std::to_string(cutoff);
                    // The closed form of a biquad's peak may fall 2 parts in 10000 short for a
                    // sharp peak a few hundred hertz up.
                    EXPECT_GE(told, measured * (1 - 2e-4)) << what;
                    // A resonance that still rings at the end of the response is cut short there,
                    // and its measured peak falls short of the whole one.
                    const double late = *std::max_element(h.end() - 1024, h.end(), [](double x, double y) {
                        return std::abs(x) < std::abs(y);
                    });
                    if (std::abs(late) < 1e-9) {
                        EXPECT_LE(told, measured * 1.01) << what;
                    }
                }
            }
        }
    }
}

} // namespace
