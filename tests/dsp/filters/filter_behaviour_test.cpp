/*
 * Drives single filters into the corners a response curve does not show: clamped settings, tiny
 * values that are flushed, output limits, state resets, extreme resonance and changes of sample
 * rate. A test hands its filter to Prepare, which connects it to the fixture's one context, then
 * sets cutoff, resonance or bandwidth and feeds samples through Step or millisecond blocks through
 * ProcessBuffer. Several tests read the filter's state or coefficients as well, because the output
 * alone would not tell a limited output from a limited state.
 */
#include "dsp/filters/biquad_filters.h"
#include "dsp/filters/butterworth_filters.h"
#include "dsp/filters/c_filters.h"
#include "dsp/filters/filter_types.h"
#include "dsp/filters/moog_filter.h"
#include "dsp/filters/one_pole_filter.h"
#include "dsp/filters/pole_filters.h"
#include "dsp/filters/rbj_filters.h"
#include "dsp/filters/resonant_24db_filters.h"
#include "dsp/filters/resonant_filters.h"
#include "dsp/filters/simple_filters.h"
#include "dsp/filters/tb303_filter.h"
#include "dsp/signal_constants.h"
#include "filter_response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

class FilterBehaviour : public testing::Test {
protected:
    void SetUp() override {
        CreateSignalConstants();
        SetupDSPContext(context, 44100, 44);
    }
    void TearDown() override { FreeSignalConstants(); }

    // Rewrites the shared context, so the last call decides the rate it holds. The block length is
    // an integer division: 44 samples at 44100 and 96 at 96000.
    void Prepare(TDSPCustomFilter& filter, int32_t rate = 44100) {
        SetupDSPContext(context, rate, rate / 1000);
        filter.SetContext(&context);
        filter.UpdateCoefficients();
    }

    static double Step(TDSPControl& block, double x) {
        block.Input = x;
        block.ProcessSample();
        return block.Output;
    }

    // The output after 10 ms of a constant 1 into a fresh filter of the class at the rate.
    template <class T> double StepResponseAfter10Ms(int32_t rate, double cutoff) {
        T filter;
        Prepare(filter, rate);
        filter.SetCutoff(cutoff);
        double y = 0;
        // Runs 441 samples at 44100 and 960 at 96000, so both rates are compared after the same
        // time and not after the same number of steps.
        for (int i = 0; i < rate / 100; ++i)
            y = Step(filter, 1.0);
        return y;
    }

    TDSPContext context{};
};

// Counts its coefficient updates.
class CountingLowPass : public TButterworthFilterLP {
public:
    // Prepare calls this directly too, so the count is above zero before a test sets anything and
    // has to be compared with an earlier reading.
    void UpdateCoefficients() override {
        ++updates;
        TButterworthFilterLP::UpdateCoefficients();
    }
    int updates = 0;
};

TEST_F(FilterBehaviour, SettersClampAndIgnoreTheCurrentValue) {
    CountingLowPass filter;
    Prepare(filter);
    filter.SetCutoff(0);
    EXPECT_EQ(filter.Cutoff, 0.001);
    filter.SetCutoff(30000);
    EXPECT_EQ(filter.Cutoff, 22050.0);
    filter.SetResonance(1.5);
    EXPECT_EQ(filter.Resonance, 0.999);
    filter.SetBandwidth(-1);
    EXPECT_EQ(filter.Bandwidth, 0.001);
    for (int i = 0; i < 10; ++i)
        Step(filter, 1.0);
    // Ten samples have run by now, so a setter that cleared the history could be noticed. The
    // values set next equal the clamped ones already stored, and must cause neither a redesign nor
    // a change of state.
    const TBiquadHistory before = filter.State;
    const int updates = filter.updates;
    filter.SetCutoff(22050.0);
    filter.SetResonance(0.999);
    EXPECT_EQ(filter.updates, updates);
    EXPECT_EQ(filter.State.y1, before.y1);
    EXPECT_EQ(filter.State.x1, before.x1);
    // The cutoff is at half the sample rate here, where a tangent used for prewarping grows
    // without bound, so the coefficients are checked for overflow.
    for (double c : {filter.a0, filter.a1, filter.a2, filter.b1, filter.b2})
        EXPECT_TRUE(std::isfinite(c));
}

TEST_F(FilterBehaviour, BlockFlushesOnlyMagnitudesBelowTwoToTheMinus1015) {
    TDummyFilter filter;
    filter.SetBuffered(true);
    Prepare(filter);
    // The threshold 2^-1015 is about 2.8e-306: 1e-307 lies below it and becomes 0, while 1e-305
    // lies above it and passes unchanged. Both are still normal doubles, so the flush reaches
    // further than denormals.
    filter.InBuffer[0] = 1e-307;
    filter.InBuffer[1] = 1e-305;
    filter.InBuffer[2] = -0.5;
    filter.Process();
    EXPECT_EQ(filter.OutBuffer[0], 0.0);
    EXPECT_EQ(filter.OutBuffer[1], 1e-305);
    EXPECT_EQ(filter.OutBuffer[2], -0.5);
    std::vector<double> buffer = {0.1, -0.2, 0.3};
    // ProcessBuffer receives only a pointer, so the vector must hold a whole block of MsLength
    // samples.
    buffer.resize(context.MsLength, 0.7);
    const auto copy = buffer;
    filter.ProcessBuffer(buffer.data());
    EXPECT_EQ(buffer, copy);
    filter.SetCutoff(-5);
    EXPECT_EQ(filter.Cutoff, -5) << "the pass-through filter stores its values as given";
}

TEST_F(FilterBehaviour, NotchOutputStaysInSixteenBitRangeWhileItsStateMayNot) {
    TIIRNotchFilter notch;
    Prepare(notch);
    notch.SetCutoff(100);
    notch.SetResonance(0.9);
    double peak = 0;
    for (int i = 0; i < 2000; ++i) {
        // A square wave of 400 samples per period is about 110 Hz at 44100, close to the notch's
        // 100 Hz.
        const double y = Step(notch, i % 400 < 200 ? 1e6 : -1e6);
        EXPECT_LE(std::abs(y), 32768.0);
        peak = std::max(peak, std::abs(notch.State.y1));
    }
    // The recurrence went past the limit that each output kept, so the limit is applied to the
    // output and not to the value fed back.
    EXPECT_GT(peak, 32768.0);
}

TEST_F(FilterBehaviour, RbjHighPassKeepsTheCutoffItIsGiven) {
    TRBJFilterHP hp;
    Prepare(hp);
    hp.SetCutoff(2000);
    EXPECT_EQ(hp.Cutoff, 2000.0);
    // The design frequency is 0.49 times the cutoff, 2000 * 0.49 = 980, and is kept apart from
    // Cutoff, which must not be overwritten with it.
    EXPECT_NEAR(hp.FreqValue, 980.0, 1e-9);
}

TEST_F(FilterBehaviour, DcBlockerRemovesAStepInTheSameTimeAtEveryRate) {
    const double residue = StepResponseAfter10Ms<TPoleDCBlockFilter>(44100, 0.001);
    EXPECT_LT(residue, 0.01);
    // A pole fixed per sample would decay over 960 steps here instead of 441; the close match
    // requires one that follows the rate.
    EXPECT_NEAR(residue, StepResponseAfter10Ms<TPoleDCBlockFilter>(96000, 0.001), 0.002);
}

TEST_F(FilterBehaviour, PhaserStaysStableAtFullResonanceOnBothPaths) {
    TCFilterXPhaser phaser;
    Prepare(phaser);
    phaser.SetCutoff(1000);
    phaser.SetResonance(0.999);
    phaser.SetBandwidth(0.1);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    double peak = 0;
    for (int i = 0; i < 441000; ++i)
        peak = std::max(peak, std::abs(Step(phaser, noise(random))));
    EXPECT_LT(peak, 100.0) << "the sample path has no clip of its own";
    // The same phaser carries on with the state left by ten seconds of noise, now through the
    // block path, whose output must stay within Clip.
    std::vector<double> buffer(context.MsLength);
    for (int block = 0; block < 1000; ++block) {
        for (double& x : buffer)
            x = noise(random);
        phaser.ProcessBuffer(buffer.data());
        for (double y : buffer)
            ASSERT_LE(std::abs(y), phaser.Clip);
    }
}

TEST_F(FilterBehaviour, MoogStartsFromClearedStateAfterABlockWithADenormal) {
    TMoogFilter moog;
    Prepare(moog);
    std::vector<double> buffer(context.MsLength, 0.5);
    moog.ProcessBuffer(buffer.data());
    // Shows that an ordinary block leaves state behind, so the zeros expected below must come from
    // the clearing.
    EXPECT_NE(moog.x_prev, 0.0);
    std::fill(buffer.begin(), buffer.end(), 0.5);
    // The buffer was processed in place and had to be refilled. 1e-310 is below the smallest
    // normal double, about 2.2e-308, and stands last so that no later sample can fill the state
    // again.
    buffer.back() = 1e-310;
    moog.ProcessBuffer(buffer.data());
    EXPECT_EQ(moog.x_prev, 0.0);
    for (double s : moog.s)
        EXPECT_EQ(s, 0.0);
}

// The ladders' top resonance lies past self-oscillation at the lower cutoffs: a second of noise
// leaves them ringing, at about full scale and not growing, for the seconds of silence after it.
TEST_F(FilterBehaviour, LaddersPastSelfOscillationRingWithinBounds) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    for (const int type : {8, 44}) {
        for (const double cutoff : {50.0, 300.0, 1500.0, 8000.0}) {
            auto filter = CreateFilterOfType(type);
            Prepare(*filter);
            filter->SetCutoff(cutoff);
            filter->SetResonance(0.999);
            std::vector<double> buffer(context.MsLength);
            for (int ms = 0; ms < 6000; ++ms) {
                for (double& x : buffer)
                    x = ms < 1000 ? noise(random) : 0.0;
                filter->ProcessBuffer(buffer.data());
                // The bound covers the noise and the five silent seconds alike, so a ringing that
                // grows slowly has time to cross it.
                for (const double y : buffer)
                    ASSERT_LE(std::abs(y), 4.0)
                        << "type " << type << " cutoff " << cutoff << " at " << ms << " ms";
            }
        }
    }
}

TEST_F(FilterBehaviour, SimpleFiltersNeverGoBelowTenHertz) {
    TSimpleLP lp;
    Prepare(lp);
    lp.SetCutoff(0.001);
    // The floor acts on the coefficient: a cutoff of 0.001 gives the same Coef1 as 10 Hz would.
    EXPECT_DOUBLE_EQ(lp.Coef1, 10.0 * lp.RadPerHz);
}

TEST_F(FilterBehaviour, BiquadOutputIsFlushedNearZeroAndLimitedAtNineHundredThousand) {
    TBiquadFilter1 biquad;
    Prepare(biquad);
    biquad.SetIntegrator();
    EXPECT_EQ(Step(biquad, 5e-6), 0.0);
    EXPECT_EQ(Step(biquad, 1e6), 900000.0);
    // An integrator fed 0 repeats its last stored value. Had the sum been kept unlimited, it would
    // still be about 1e6 inside and the limit would hide that; later negative input would then act
    // late.
    EXPECT_EQ(Step(biquad, 0.0), 900000.0) << "the limited value is what the recurrence keeps";
}

TEST_F(FilterBehaviour, EqSectionsNeverDesignBelowThirtyThreeHertz) {
    TBiquadFilter14PoleEQ2 low, floor;
    Prepare(low);
    Prepare(floor);
    low.SetCutoff(0.001);
    floor.SetCutoff(33.0);
    // Exact equality is meant: both cutoffs have to reach the design as the same 33 Hz.
    EXPECT_EQ(low.b0, floor.b0);
    EXPECT_EQ(low.a1, floor.a1);
}

TEST_F(FilterBehaviour, VowelFormantIsContinuousWhereItsTwoLinesMeet) {
    TBiquadFilter1Vocal1 below, at;
    Prepare(below);
    Prepare(at);
    // One filter lies just below the join and the other on it, so a gap between the two lines
    // would appear as a jump in the coefficients.
    below.SetCutoff(300.0 - 1e-9); // the scaled cutoff v is 120 at 300 Hz
    at.SetCutoff(300.0);
    EXPECT_NEAR(below.b0, at.b0, 1e-9);
    EXPECT_NEAR(below.a1, at.a1, 1e-9);
}

TEST_F(FilterBehaviour, OnePoleHoldsAtTheTopAndSmoothsAlikeAtEveryRate) {
    TDSPOnePoleFilterLP hold;
    Prepare(hold);
    hold.SetCutoff(22050);
    Step(hold, 0.0);
    // At the top cutoff the input has no weight: after the zero above, 1, -1 and 0.5 all leave the
    // output at 0.
    for (double x : {1.0, -1.0, 0.5})
        EXPECT_EQ(Step(hold, x), 0.0);
    EXPECT_NEAR(StepResponseAfter10Ms<TDSPOnePoleFilterLP>(44100, 22000),
                StepResponseAfter10Ms<TDSPOnePoleFilterLP>(96000, 22000), 0.01);
}

// The resonance of the scaled ladder is audible: a resonance peak stands out of the response.
TEST_F(FilterBehaviour, ScaledLadderResonanceRaisesAPeak) {
    double peakDb[2];
    int index = 0;
    for (double resonance : {0.0, 0.9}) {
        T24DBResonantFilter3 ladder;
        Prepare(ladder);
        ladder.SetCutoff(4000);
        ladder.SetResonance(resonance);
        // The small impulse keeps limiters and soft clips out of the measurement.
        const auto h = MeasureImpulseResponse(ladder, 1 << 15, 1e-3);
        double peak = 0;
        for (double hz = 100; hz < 5000; hz += 25)
            peak = std::max(peak, std::abs(ResponseAt(h, hz, 44100)));
        // Taking the peak relative to the gain at 20 Hz cancels any overall level change that
        // comes with the resonance. The 6 dB asked for below is about a factor of 2.
        peakDb[index++] = 20 * std::log10(peak / std::abs(ResponseAt(h, 20, 44100)));
    }
    EXPECT_LT(peakDb[0], 1.0);
    EXPECT_GT(peakDb[1], 6.0);
}

TEST_F(FilterBehaviour, LadderWithTanhStaysWithinOneForHugeInput) {
    T303Filter filter;
    Prepare(filter);
    filter.SetResonance(0.999);
    filter.SetBandwidth(0.999);
    for (int i = 0; i < 10000; ++i) {
        // Products of such inputs can overflow to infinity, and infinities that cancel give a NaN,
        // hence the finiteness check before the bound of 1, the range of tanh.
        const double y = Step(filter, i % 100 < 50 ? 1e300 : -1e300);
        ASSERT_TRUE(std::isfinite(y));
        ASSERT_LE(std::abs(y), 1.0);
    }
}

} // namespace
