#include "effect_fixture.h"
#include "frequency_response.h"

#include "effects/fx_reverb3/fx_reverb3.h"
#include "effects/fx_reverb4/fx_reverb4.h"

#include <complex>
#include <numbers>

using sw::test::Channel;
using sw::test::TRenderOutput;

namespace {

struct TReverbSetting {
    std::string Name;
    float Value;
};

std::string Describe(const std::string& Module, const std::vector<TReverbSetting>& Settings) {
    std::string what = Module;
    for (const TReverbSetting& setting : Settings) {
        what += " " + setting.Name + " " + std::to_string(setting.Value);
    }
    return what;
}

// The gain at Hz of the loop filter's biquad as its coefficients stand.
double LoopGain(const TSweptLoopFilter& Loop, double Hz, double Rate) {
    const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * Hz / Rate);
    const std::complex<double> z2 = z1 * z1;
    return std::abs((Loop.A0 + Loop.A1 * z1 + Loop.A2 * z2) / (1.0 + Loop.B1 * z1 + Loop.B2 * z2));
}

// The unit's swept tap reverb base, for XVerb and ModVerb.
TSweptTapReverb& Swept(sw::test::TEffectRender& Render) {
    return Render.UnitAs<TSweptTapReverb>();
}

} // namespace

TEST_F(EffectTest, AnImpulseRecirculatesThroughTheTapReverbLines) {
    struct TCase {
        const char* Module;
        std::vector<TReverbSetting> Settings;
        int32_t Frames;
        std::vector<TSpike> Spikes;
    };
    // Reverb: half the input enters the line; a tap adds 1/92 of the cell it reads.
    const double tapShare = 0.65 * 0.5 / 92;
    const TCase cases[] = {
        {"UNIT02.DLL",
         {{"Unit", 0}, {"Len", 10}, {"Taps", 0}, {"Filter On", 0}, {"Feedback", 127}},
         1000,
         {{0, 0.35}, {440, 0.325}, {880, 0.325}}},
        {"UNIT02.DLL",
         {{"Unit", 0}, {"Len", 10}, {"Taps", 1}, {"Pos1", 5}, {"Filter On", 0}, {"Feedback", 127}},
         448,
         {{0, 0.35}, {440, 0.325}, {445, tapShare}}},
        // A tap 250 behind the write position of a 44-sample line reads 250 mod 44 = 30 behind.
        {"UNIT02.DLL",
         {{"Unit", 0}, {"Len", 1}, {"Taps", 1}, {"Pos1", 250}, {"Filter On", 0}, {"Feedback", 127}},
         100,
         {{0, 0.35}, {44, 0.325}, {74, tapShare}, {88, 0.325}}},
        // The taps of Reverb2 sit at fractions of the 440-sample line, placed while the write
        // position stood at 0: the tap at index k hears the impulse 440 - k samples later.
        {"UNIT11.DLL",
         {{"Length Unit", 0},
          {"Length", 10},
          {"Filter On/Off", 0},
          {"Feedback", 127},
          {"Pos1", 100},
          {"Pos2", 200},
          {"Pos3", 300},
          {"Pos4", 400},
          {"Pos5", 500},
          {"Pos6", 600}},
         600,
         {{0, 0.65},
          {176, 0.65},
          {220, 0.65},
          {264, 0.65},
          {308, 0.65},
          {352, 0.65},
          {396, 0.65},
          {440, 0.65}}},
        // A tap at 999/1000 of a 44-sample line rounds to its end, which is its start: every tap
        // hears the impulse together with the write position.
        {"UNIT11.DLL",
         {{"Length Unit", 0},
          {"Length", 1},
          {"Filter On/Off", 0},
          {"Feedback", 127},
          {"Pos1", 999},
          {"Pos2", 999},
          {"Pos3", 999},
          {"Pos4", 999},
          {"Pos5", 999},
          {"Pos6", 999}},
         88,
         {{0, 0.65}, {44, 7 * 0.65}}},
    };
    for (const TCase& c : cases) {
        auto render = Open(c.Module);
        for (const TReverbSetting& setting : c.Settings) {
            render->Set(setting.Name, setting.Value);
        }
        const std::vector<double> out = render->Render(sw::test::Impulse(c.Frames), TRenderOutput::Unit);
        const std::string what = Describe(c.Module, c.Settings);
        ExpectSpikes(Channel(out, 0), c.Spikes, what + ", left");
        ExpectSpikes(Channel(out, 1), c.Spikes, what + ", right");
    }
}

TEST_F(EffectTest, TapReverbsAtFeedbackZeroGiveTheDryInputAlone) {
    const std::vector<float> noise = sw::test::Noise(3000);
    for (const char* module : {"UNIT02.DLL", "UNIT11.DLL", "UNIT12.DLL", "UNIT13.DLL"}) {
        auto render = Open(module);
        render->Set("Feedback", 0);
        const double dry = render->Get("Dry Out") * 0.01;
        const std::vector<double> out = render->Render(noise, TRenderOutput::Unit);
        for (std::size_t k = 0; k < out.size(); ++k) {
            ASSERT_EQ(out[k], noise[k] * dry) << module << " at " << k;
        }
    }
}

// With no feedback the loop gains nothing, and the filter keeps its own gains.
TEST_F(EffectTest, TheSweptLoopFilterIsFlatAtItsPassEndAndOneOverRAtItsCutoff) {
    struct TCase {
        const char* Module;
        float FilterType;
        double PassHz; // DC for the low-pass; the Nyquist rate for the high-pass
    };
    const TCase cases[] = {
        {"UNIT12.DLL", 0, 0}, {"UNIT12.DLL", 1, -1}, {"UNIT13.DLL", 0, 0}, {"UNIT13.DLL", 1, -1}};
    for (const TCase& c : cases) {
        for (const int32_t rate : {44100, 48000, 96000}) {
            auto render = Open(c.Module, rate);
            render->Set("Filter Type", c.FilterType);
            render->Set("Cutoff", 2000);
            render->Set("Q", 600);
            render->Set("ModAmt", 0);
            render->Set("Feedback", 0);
            render->Render(sw::test::Noise(1), TRenderOutput::Unit);
            const TSweptLoopFilter& loop = Swept(*render).Loop;
            const double pass = c.PassHz < 0 ? rate / 2.0 : c.PassHz;
            const std::string what = std::string(c.Module) + " type " + std::to_string(c.FilterType) +
                                     " at " + std::to_string(rate);
            EXPECT_NEAR(Decibels(LoopGain(loop, pass, rate)), 0.0, 0.01) << what;
            EXPECT_NEAR(Decibels(LoopGain(loop, 2000, rate)), Decibels(1 / 0.7), 0.01) << what;
        }
    }
}

// A resonant loop filter peaks above unity (1 / (r sqrt(1 - r^2 / 4)), 1.012 even at "Q" 1, and
// without end at "Q" 1300): at full feedback, or at the default feedback with a high "Q", the
// tail would grow pass by pass up to the bound of the line. A 50 ms line runs 60 passes in the
// three seconds after a burst; the tail falls from the first of them to the last.
TEST_F(EffectTest, XVerbAndModVerbTailsDecayAtResonantSettingsAndFullFeedback) {
    struct TCase {
        float Q;
        float Feedback;
    };
    const TCase cases[] = {{1300, 127}, {1300, 110}, {1, -127}, {1, 127}, {900, 110}};
    constexpr std::size_t kSecond = 2 * 44100;
    std::vector<float> burst = sw::test::Noise(44100);
    burst.resize(4 * kSecond, 0.0f);
    for (const char* module : {"UNIT12.DLL", "UNIT13.DLL"}) {
        for (const TCase& c : cases) {
            auto render = Open(module);
            render->Set("Length Unit", 0);
            render->Set("Length", 50);
            render->Set("Q", c.Q);
            render->Set("Feedback", c.Feedback);
            const std::vector<double> out = render->Render(burst, TRenderOutput::Unit);
            const double first = Rms(out, kSecond, kSecond + kSecond / 4);
            const double last = Rms(out, 4 * kSecond - kSecond / 4, 4 * kSecond);
            EXPECT_LT(last, first) << module << " Q " << c.Q << " feedback " << c.Feedback;
            EXPECT_GT(first, 0.0) << module << " Q " << c.Q << " feedback " << c.Feedback;
        }
    }
}

TEST_F(EffectTest, TheLoopFilterCutoffStaysWithinItsLimits) {
    struct TCase {
        float FilterType;
        float Cutoff;
        float ActsAs;
    };
    // The high-pass acts no lower than 25 Hz; the low-pass, designed below the Nyquist rate, no
    // lower than 20 x SamplesPerMs (880 Hz at 44.1 kHz).
    const TCase cases[] = {{1, 10, 25}, {0, 100, 880}};
    for (const char* module : {"UNIT12.DLL", "UNIT13.DLL"}) {
        for (const TCase& c : cases) {
            std::array<double, 5> coefficients[2];
            for (int k = 0; k < 2; ++k) {
                auto render = Open(module);
                render->Set("Filter Type", c.FilterType);
                render->Set("Cutoff", k == 0 ? c.Cutoff : c.ActsAs);
                render->Set("ModAmt", 0);
                render->Render(sw::test::Noise(1), TRenderOutput::Unit);
                const TSweptLoopFilter& loop = Swept(*render).Loop;
                coefficients[k] = {loop.A0, loop.A1, loop.A2, loop.B1, loop.B2};
            }
            EXPECT_EQ(coefficients[0], coefficients[1])
                << module << " type " << c.FilterType << " cutoff " << c.Cutoff;
        }
    }
}

TEST_F(EffectTest, SweptCutoffAndModVerbTapsMoveSmoothlyForTenSeconds) {
    const double depthHz = 3000;                                      // "ModAmt" 1000
    const double step = 6.875 * std::exp2((212.0 - 125) / 12) * 1e-4; // "ModSpd" 212, per millisecond
    for (const char* module : {"UNIT12.DLL", "UNIT13.DLL"}) {
        auto render = Open(module);
        render->Set("ModAmt", 1000);
        render->Set("ModSpd", 212);
        auto* modVerb = dynamic_cast<FXReverb4::TSCReverb3*>(&render->Unit());
        if (modVerb != nullptr) {
            render->Set("Pos1Amt", 1000);
            render->Set("Pos1Spd", 212);
        }
        const double tapDepth = 1000 * 44 * 0.01;
        const std::vector<float> noise = sw::test::Noise(render->Frames());
        double lastCutoff = 0;
        int64_t lastOffset = 0;
        for (int32_t ms = 0; ms < 10000; ++ms) {
            render->Block(noise.data(), TRenderOutput::Unit);
            const double cutoff = Swept(*render).Loop.Cutoff;
            if (ms > 0) {
                ASSERT_LE(std::abs(cutoff - lastCutoff), depthHz * step + 1e-9)
                    << module << " at " << ms << " ms";
            }
            lastCutoff = cutoff;
            if (modVerb == nullptr) {
                continue;
            }
            // Base and tap ran on together through the block: the distance is the one of the update.
            const int64_t size = modVerb->LineSize;
            const int64_t offset = ((modVerb->TapBase[0] - modVerb->TapPos[0]) % size + size) % size;
            ASSERT_GE(offset, 0) << ms;
            ASSERT_LE(offset, 2 * tapDepth + 0.5) << ms;
            if (ms > 0) {
                ASSERT_LE(std::abs(offset - lastOffset), tapDepth * step + 1) << "tap at " << ms << " ms";
            }
            lastOffset = offset;
        }
    }
}

TEST_F(EffectTest, TapReverbsSetAt48KilohertzFollowTheNewRate) {
    auto reverb = Open("UNIT02.DLL", 48000);
    for (const TReverbSetting& setting : std::vector<TReverbSetting>{
             {"Unit", 0}, {"Len", 10}, {"Taps", 0}, {"Filter On", 0}, {"Feedback", 127}}) {
        reverb->Set(setting.Name, setting.Value);
    }
    reverb->Render(std::vector<float>(2 * 48, 0.0f), TRenderOutput::Unit);
    reverb->SetRate(44100);
    const std::vector<double> out = reverb->Render(sw::test::Impulse(500), TRenderOutput::Unit);
    ExpectSpikes(Channel(out, 0), {{0, 0.35}, {440, 0.325}}, "Reverb at 44.1 kHz after 48 kHz");

    auto modVerb = Open("UNIT13.DLL", 48000);
    modVerb->Set("Pos2Amt", 500);
    modVerb->Render(std::vector<float>(2 * 48, 0.0f), TRenderOutput::Unit);
    modVerb->SetRate(44100);
    EXPECT_DOUBLE_EQ(modVerb->UnitAs<FXReverb4::TSCReverb3>().TapDepth[1], 500 * 44 * double{0.01f});
}
