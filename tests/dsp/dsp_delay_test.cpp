/*
 * Tests the delay line, its comb and all-pass forms and the reverb built from them, mainly by
 * feeding single impulses and comparing the exact samples that come out. The fixture runs at 44000
 * Hz so that one millisecond is exactly 44 samples. A delay needs its context and coefficients
 * before its maximum length, since lengths are given in milliseconds and stored in samples. The
 * reverb tests check that a new rate reaches its parts and that extreme settings keep the output
 * finite.
 */
#include "dsp/dsp_delay.h"
#include "dsp/signal_constants.h"
#include "dsp/xs_reverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

class DelayTest : public testing::Test {
protected:
    void SetUp() override {
        CreateSignalConstants();
        SetupDSPContext(context, 44000, 44);
    }
    void TearDown() override { FreeSignalConstants(); }

    // A delay at 44 samples per millisecond with lengths in milliseconds.
    void Prepare(TDSPDelay& delay) {
        // The rate has to be known before SetMaxLength turns 100 ms into 100 * 44 = 4400 samples.
        delay.SetContext(&context);
        delay.UpdateCoefficients();
        delay.SetMaxLength(100);
    }

    static double Step(TDSPControl& block, double x) {
        block.Input = x;
        block.ProcessSample();
        return block.Output;
    }

    TDSPContext context{};
};

TEST_F(DelayTest, LengthsInMillisecondsBecomeWholeSamples) {
    TDSPDelay delay;
    Prepare(delay);
    // Negative lengths become 0, and a length beyond the maximum stops two samples short of it:
    // 4400 - 2 = 4398. The last row asks for 881 samples' worth of time and gets 880.
    const struct {
        double ms;
        int32_t samples;
    } cases[] = {{20, 880}, {0, 0}, {-5, 0}, {1000, 100 * 44 - 2}, {881.0 / 44, 880}};
    for (const auto& c : cases) {
        delay.SetLength(c.ms);
        EXPECT_EQ(delay.IntLength, c.samples) << c.ms << " ms";
    }
    // Feedback is held within 0.999 either way, which keeps the loop gain below one.
    delay.SetFeedback(1.5);
    EXPECT_EQ(delay.Feedback, 0.999);
    delay.SetFeedback(-3);
    EXPECT_EQ(delay.Feedback, -0.999);
}

TEST_F(DelayTest, PlainDelayReturnsItsInputLengthSamplesLater) {
    TDSPDelay delay;
    Prepare(delay);
    delay.SetLength(0);
    EXPECT_EQ(Step(delay, 0.5), 0.5) << "a length of zero returns the sample just written";
    // Removes the 0.5 just written, which would otherwise come out again during the impulse run
    // below.
    delay.ClearBuffer();
    delay.SetLength(1);
    std::vector<double> out;
    for (int i = 0; i < 100; ++i)
        out.push_back(Step(delay, i == 0 ? 1.0 : 0.0));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(out[i], i == 44 ? 1.0 : 0.0) << i;
}

TEST_F(DelayTest, CombRepeatsItsInputEveryLengthScaledByTheFeedback) {
    TDSPCombFilter comb;
    Prepare(comb);
    comb.SetLength(20);
    comb.SetFeedback(0.5);
    for (int i = 0; i < 4 * 880; ++i) {
        const double y = Step(comb, i == 0 ? 1.0 : 0.0);
        // The first echo comes at sample 880 with full gain, the next at 1760 with 0.5 and then at
        // 2640 with 0.25. Powers of one half are exact in binary, so the comparison needs no
        // tolerance.
        const double expected = (i > 0 && i % 880 == 0) ? std::pow(0.5, i / 880 - 1) : 0.0;
        ASSERT_EQ(y, expected) << i;
    }
}

TEST_F(DelayTest, AllPassAnswersAnImpulseWithMinusGThenOneMinusGSquared) {
    TDSPAllPassFilter allPass;
    Prepare(allPass);
    allPass.SetLength(20);
    allPass.SetFeedback(0.5);
    EXPECT_EQ(Step(allPass, 1.0), -0.5);
    for (int i = 1; i < 880; ++i)
        ASSERT_EQ(Step(allPass, 0.0), 0.0) << i;
    // With g = 0.5 the delayed answer is 1 - 0.5 * 0.5 = 0.75.
    EXPECT_EQ(Step(allPass, 0.0), 0.75);
}

TEST_F(DelayTest, ShorterLengthRestartsARingWhosePositionLiesBeyondIt) {
    TDSPCombFilter comb;
    Prepare(comb);
    comb.SetLength(20);
    // 500 steps carry the position past 220, the whole ring at 5 ms. Left there, it would lie
    // outside the shorter ring.
    for (int i = 0; i < 500; ++i)
        Step(comb, 0.0);
    comb.SetLength(5);
    EXPECT_EQ(comb.Pos, 0);
    for (int i = 0; i < 1000; ++i) {
        Step(comb, 0.0);
        ASSERT_LT(comb.Pos, comb.IntLength);
    }
}

TEST_F(DelayTest, NewMaximumKeepsTheLengthInMilliseconds) {
    TDSPDelay delay;
    Prepare(delay);
    delay.SetLength(20);
    delay.SetMaxLength(50);
    EXPECT_EQ(delay.IntLength, 880);
    EXPECT_EQ(delay.Length, 20);
    // The new maximum of 440 samples cannot hold 880, so the length drops to 438.
    delay.SetMaxLength(10);
    EXPECT_EQ(delay.IntLength, 10 * 44 - 2);
}

TEST_F(DelayTest, PortsDriveLengthFeedbackAndMix) {
    TDSPDelay delay;
    delay.SetBuffered(true);
    Prepare(delay);
    std::vector<double> length(SignalLength, 2.0), feedback(SignalLength, 0.3), mix(SignalLength, 0.25);
    delay.Inputs[1] = length.data();
    delay.Inputs[2] = feedback.data();
    delay.Inputs[3] = mix.data();
    // Port 1 is read in milliseconds (2 * 44 = 88 samples), port 2 as feedback and port 3 as the
    // wet share, with the dry share being the rest: 1 - 0.25.
    delay.ProcessLengthFeedbackMix();
    EXPECT_EQ(delay.IntLength, 88);
    EXPECT_EQ(delay.Feedback, 0.3);
    EXPECT_EQ(delay.Wet, 0.25);
    EXPECT_EQ(delay.Dry, 0.75);
}

class ReverbTest : public DelayTest {};

TEST_F(ReverbTest, LengthsFollowTheRateAndTheLowPassHasItsCutoffFromTheStart) {
    TDSPXSReverb1 reverb;
    EXPECT_EQ(reverb.LowPass.Cutoff, 256.0);
    for (int32_t rate : {44100, 96000}) {
        // The record changes in place, but the sample lengths inside the reverb are derived from
        // it, so SetContext has to be called again to renew them.
        SetupDSPContext(context, rate, rate / 1000);
        reverb.SetContext(&context);
        const int32_t perMs = rate / 1000;
        EXPECT_EQ(reverb.Combs[0].IntLength, 20 * perMs) << rate;
        EXPECT_EQ(reverb.Combs[3].IntLength, 160 * perMs) << rate;
        EXPECT_EQ(reverb.AllPasses[3].IntLength, 150 * perMs) << rate;
        EXPECT_EQ(reverb.LowPass.Context->SampleRate, rate);
    }
    // Diffusion is capped like feedback and reaches Combs[1], while Combs[0] keeps its own
    // feedback of 0.5.
    reverb.SetDiffusion(2.0);
    EXPECT_EQ(reverb.Diffusion, 0.999);
    EXPECT_EQ(reverb.Combs[1].Feedback, 0.999);
    EXPECT_EQ(reverb.Combs[0].Feedback, 0.5);
    reverb.SetCutoff(50000);
    EXPECT_EQ(reverb.LowPassCutoff, 22000.0);
}

TEST_F(ReverbTest, FullFeedbackAndDiffusionStayFiniteForAMinute) {
    TDSPXSReverb1 reverb;
    SetupDSPContext(context, 48000, 48);
    reverb.SetContext(&context);
    reverb.SetFeedback(1.0);
    reverb.SetDiffusion(1.0);
    reverb.SetCutoff(22000);
    // The fixed seed makes a failing run repeatable.
    std::mt19937 random(4);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    for (int i = 0; i < 60 * 48000; ++i)
        ASSERT_TRUE(std::isfinite(Step(reverb, noise(random)))) << i;
}

} // namespace
