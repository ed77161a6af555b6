#include "effect_fixture.h"

#include "effects/fft_effect_base.h"
#include "effects/fft_transform.h"
#include "effects/fx_fft_filter1/fx_fft_filter1.h"

#include <complex>
#include <numbers>
#include <random>

using sw::test::Channel;
using sw::test::TRenderOutput;

namespace {

constexpr int32_t kLag = TFX_FFTEffectBase::kMaxFrame;

// A stereo signal whose every frame, at every length and hop of half a frame, has no mean and no
// Nyquist part unless Offset adds a mean: a sine of period 8, or of a whole number of periods
// in 8192 samples.
std::vector<float> BinSine(int32_t Frames, double PeriodsIn8192, double Amplitude, double Offset = 0) {
    std::vector<float> signal(static_cast<std::size_t>(2 * Frames));
    for (int32_t n = 0; n < Frames; ++n) {
        const double value = Offset + Amplitude * std::sin(2 * std::numbers::pi * PeriodsIn8192 * n / 8192);
        signal[2 * static_cast<std::size_t>(n)] = signal[2 * static_cast<std::size_t>(n) + 1] =
            static_cast<float>(value);
    }
    return signal;
}

// Expects Out to be Gain x In delayed by the units' lag, from frame From on, on both channels.
void ExpectDelayed(const std::vector<double>& Out, const std::vector<float>& In, double Gain, int32_t From,
                   double Tolerance, const std::string& What) {
    for (auto k = static_cast<std::size_t>(2 * From); k < Out.size(); ++k) {
        ASSERT_NEAR(Out[k], Gain * In[k - 2 * kLag], Tolerance) << What << " at frame " << k / 2;
    }
}

} // namespace

TEST(FFTTransform, EqualsTheDirectTransformWithAPositiveExponent) {
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> uniform(-1, 1);
    for (const int32_t bits : {3, 6, 10}) {
        const int32_t n = 1 << bits;
        std::vector<double> re(static_cast<std::size_t>(n)), im(re.size()), outRe(re.size()),
            outIm(re.size());
        for (std::size_t k = 0; k < re.size(); ++k) {
            re[k] = uniform(generator);
            im[k] = uniform(generator);
        }
        for (const double sign : {1.0, -1.0}) {
            RadixTwoTransform(re.data(), im.data(), outRe.data(), outIm.data(), bits,
                              sign * 2 * std::numbers::pi);
            double largest = 0;
            std::vector<std::complex<double>> direct(re.size());
            for (int32_t k = 0; k < n; ++k) {
                for (int32_t j = 0; j < n; ++j) {
                    direct[static_cast<std::size_t>(k)] +=
                        std::complex<double>(re[j], im[j]) *
                        std::polar(1.0, sign * 2 * std::numbers::pi * k * j / n);
                }
                largest = std::max(largest, std::abs(direct[static_cast<std::size_t>(k)]));
            }
            for (std::size_t k = 0; k < re.size(); ++k) {
                ASSERT_NEAR(outRe[k], direct[k].real(), 1e-9 * largest)
                    << "N " << n << " sign " << sign << " bin " << k;
                ASSERT_NEAR(outIm[k], direct[k].imag(), 1e-9 * largest)
                    << "N " << n << " sign " << sign << " bin " << k;
            }
        }
    }
}

// Every band at 100: the dry path is the input one ring late; the wet path keeps the lower half
// of each spectrum, which gives half of every frequency but DC, and DC whole.
TEST_F(EffectTest, SixteenBandEqualiserLagsBothPathsByOneRingAndKeepsItsHalfLevel) {
    const std::vector<float> in = BinSine(3 * kLag, 1024, 0.5, 0.25);
    for (const float size : {3.0f, 13.0f}) {
        const std::string what = "FFTSize " + std::to_string(static_cast<int>(size));
        const int32_t settled = kLag + (1 << static_cast<int>(size)) / 2;
        auto dry = Open("UNIT28.DLL");
        dry->Set("FFTSize", size);
        dry->Set("Dry Out", 100);
        dry->Set("Wet Out", 0);
        EXPECT_EQ(dry->Unit().Latency(), kLag);
        const std::vector<double> dryOut = dry->Render(in, TRenderOutput::Unit);
        EXPECT_EQ(Peak(dryOut, 0, 2 * kLag), 0.0) << what;
        ExpectDelayed(dryOut, in, 1.0, kLag, 1e-9, what + ", dry");

        auto wet = Open("UNIT28.DLL");
        wet->Set("FFTSize", size);
        const std::vector<double> wetOut = wet->Render(in, TRenderOutput::Unit);
        for (auto k = static_cast<std::size_t>(2 * settled); k < wetOut.size(); ++k) {
            ASSERT_NEAR(wetOut[k], 0.25 + 0.5 * (in[k - 2 * kLag] - 0.25), 1e-6)
                << what << ", wet at " << k / 2;
        }
    }
}

TEST_F(EffectTest, SixteenBandEqualiserBandsAreAtLeastOneBinWideAndLeftOverBinsTakeTheNextBand) {
    struct TCase {
        float Size;
        float Bands;
        const char* Raised; // to 1000, every other band at 100
        double PeriodsIn8192;
        double Gain;
    };
    const TCase cases[] = {
        // 1365 bins a band: the last bin is the fourth band's.
        {13, 3, "Band4", 4095, 5.0},
        {13, 3, "Band3", 4095, 0.5},
        // Four bins for sixteen bands: one bin each for the first four; bin 1 is the second band's.
        {3, 16, "Band2", 1024, 5.0},
        {3, 16, "Band5", 1024, 0.5},
    };
    for (const TCase& c : cases) {
        auto render = Open("UNIT28.DLL");
        render->Set("FFTSize", c.Size);
        render->Set("Bands", c.Bands);
        render->Set(c.Raised, 1000);
        const std::vector<float> in = BinSine(3 * kLag, c.PeriodsIn8192, 0.1);
        const std::vector<double> out = render->Render(in, TRenderOutput::Unit);
        ExpectDelayed(out, in, c.Gain, 2 * kLag, 1e-6,
                      std::string(c.Raised) + " raised, " + std::to_string(c.Bands) + " bands");
    }
}

TEST_F(EffectTest, UniversalFFTPassesAndClearsBinsByItsMode) {
    struct TCase {
        float Mode;
        float Frq;
        double PeriodsIn8192;
        double Gain;
    };
    // "Amt" 10 gives 0.1, of which the kept lower half of the spectrum gives half.
    const TCase cases[] = {
        {1, 500, 1024, 0.05},                       // low-pass below bin 2048
        {1, 500, 3072, 0.0},  {2, 500, 3072, 0.05}, // high-pass from bin 2048
        {2, 500, 1024, 0.0},  {0, 1000, 1024, 0.0}, // every random draw below 1: every bin cleared
    };
    for (const TCase& c : cases) {
        auto render = Open("UNIT29.DLL");
        render->Set("Mode", c.Mode);
        render->Set("Frq", c.Frq);
        render->Set("Zero", 1);
        const std::vector<float> in = BinSine(3 * kLag, c.PeriodsIn8192, 0.5);
        const std::vector<double> out = render->Render(in, TRenderOutput::Unit);
        const std::string what =
            "mode " + std::to_string(c.Mode) + ", bin " + std::to_string(c.PeriodsIn8192);
        if (c.Gain == 0) {
            if (c.Mode == 0) {
                EXPECT_EQ(Peak(out), 0.0) << what;
            } else {
                EXPECT_LT(Peak(out), 0.5e-5) << what;
            }
        } else {
            ExpectDelayed(out, in, c.Gain, 2 * kLag, 1e-7, what);
        }
    }
}

TEST_F(EffectTest, UniversalFFTSweepsRunOnWithoutAJump) {
    auto render = Open("UNIT29.DLL");
    render->Set("FFTSize", 3);
    render->Set("FrqModAmt", 1000);
    render->Set("FrqModSpd", 212);
    const auto& unit = render->UnitAs<TUniversalFFT>();
    const double step = 6.875 * std::exp2(87.0 / 12) * 0.0001;
    const std::vector<float> block(static_cast<std::size_t>(2 * render->Frames()), 0.1f);
    double previous = std::sin(unit.FrqPhase);
    for (int ms = 0; ms < 10000; ++ms) {
        render->Render(block, TRenderOutput::Unit);
        const double now = std::sin(unit.FrqPhase);
        ASSERT_LE(std::abs(now - previous), step * 1.001) << "at " << ms << " ms";
        previous = now;
    }
}
