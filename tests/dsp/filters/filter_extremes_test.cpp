#include "dsp/filters/filter_types.h"
#include "dsp/signal_constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <tuple>
#include <vector>

namespace {

// Full-scale white noise, uniform in [-1, 1), from a xorshift generator: random enough for a
// filter's input, and several times cheaper than a standard engine with a distribution, which
// took most of this test's time on the minutes of noise it feeds.
class WhiteNoise {
public:
    explicit WhiteNoise(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull | 1) {}

    double operator()() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<double>(state_ >> 11) * 0x1.0p-52 - 1.0;
    }

private:
    uint64_t state_;
};

// Every filter type at every corner of its settings (lowest and highest cutoff, resonance and
// bandwidth) and at a low, the usual and a high rate gets 60 seconds of full-scale white noise
// and then a full-scale sweep through every resonance it may have, and must never give anything
// but finite numbers.
class FilterExtremes : public testing::TestWithParam<std::tuple<int, int32_t>> {
protected:
    void SetUp() override { CreateSignalConstants(); }
    void TearDown() override { FreeSignalConstants(); }
};

TEST_P(FilterExtremes, WhiteNoiseForAMinuteStaysFiniteAtEveryCorner) {
    const auto [type, rate] = GetParam();
    TDSPContext context{};
    SetupDSPContext(context, rate, rate / 1000);
    const std::size_t msLength = static_cast<std::size_t>(context.MsLength);
    // A logarithmic sweep from 20 Hz to 20 kHz over the last 20 seconds, its phase running from
    // the start: the same for every corner, so it is made once.
    std::vector<double> sweep(20000 * msLength);
    double phase = 0.0;
    for (int ms = 0; ms < 80000; ++ms) {
        const double step = 20.0 * std::pow(1000.0, (ms - 60000) / 20000.0) / rate;
        if (ms < 60000)
            for (std::size_t i = 0; i < msLength; ++i)
                phase += step;
        else
            for (std::size_t i = 0; i < msLength; ++i) {
                phase += step;
                sweep[(ms - 60000) * msLength + i] = std::sin(2.0 * 3.141592653589793 * phase);
            }
    }
    WhiteNoise noise(type);
    std::vector<double> block(msLength);
    for (int corner = 0; corner < 8; ++corner) {
        auto filter = CreateFilterOfType(type);
        filter->SetContext(&context);
        filter->UpdateCoefficients();
        filter->SetCutoff(corner & 1 ? 22050.0 : 0.0);
        filter->SetResonance(corner & 2 ? 1.0 : 0.0);
        filter->SetBandwidth(corner & 4 ? 1.0 : 0.0);
        for (int ms = 0; ms < 80000; ++ms) {
            if (ms < 60000)
                for (double& x : block)
                    x = noise();
            else
                std::copy_n(sweep.begin() + (ms - 60000) * msLength, msLength, block.begin());
            filter->ProcessBuffer(block.data());
            for (double y : block)
                if (!std::isfinite(y))
                    FAIL() << "type " << type << " corner " << corner << " gave " << y << " after " << ms
                           << " ms";
        }
    }
}

// A filter that is set and run before anyone gives it a context works at the default rate.
TEST(FilterWithoutContext, EveryTypeGivesFiniteOutputAtTheDefaultRate) {
    CreateSignalConstants();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    for (int type = 0; type < kFilterTypeCount; ++type) {
        auto filter = CreateFilterOfType(type);
        filter->SetCutoff(1000.0);
        filter->SetResonance(0.5);
        filter->SetBandwidth(0.5);
        for (int i = 0; i < 4410; ++i) {
            filter->Input = noise(random);
            filter->ProcessSample();
            ASSERT_TRUE(std::isfinite(filter->Output)) << "type " << type << " sample " << i;
        }
    }
    FreeSignalConstants();
}

INSTANTIATE_TEST_SUITE_P(EveryType, FilterExtremes,
                         testing::Combine(testing::Range(0, kFilterTypeCount),
                                          testing::Values(8000, 44100, 96000)));

} // namespace
