#include "effect_fixture.h"

#include "dsp/numeric_helpers.h"
#include "effects/fx_stk_chorus/fx_stk_chorus.h"
#include "effects/fx_stk_nrev/fx_stk_nrev.h"
#include "effects/fx_stk_pitshift/fx_stk_pitshift.h"
#include "effects/fx_stk_prcrev/fx_stk_prcrev.h"

#include <numbers>

using sw::test::Channel;
using sw::test::TRenderOutput;

TEST_F(EffectTest, ReverberatorLinesArePrimeLengthsScaledToTheRate) {
    struct TCase {
        const char* Block;
        double Rate;
        std::vector<int32_t> Lengths;
    };
    const TCase cases[] = {
        {"PRCRev", 44100, {353, 1097, 1777, 2137}},
        {"PRCRev", 48000, {389, 1201, 1949, 2333}},
        {"NRev", 25641, {1433, 1601, 1867, 2053, 2251, 2399, 347, 113, 37, 59, 53, 43, 37, 29}},
        {"NRev", 44100, {2467, 2753, 3217, 3533, 3877, 4127, 599, 197, 67, 101, 97, 73, 67, 53}},
    };
    for (const TCase& c : cases) {
        std::vector<int32_t> lengths;
        if (std::string(c.Block) == "PRCRev") {
            const auto found = TDSPSTK_PRCRev::Lengths(c.Rate);
            lengths.assign(found.begin(), found.end());
        } else {
            const auto found = TDSPSTK_NRev::Lengths(c.Rate);
            lengths.assign(found.begin(), found.end());
        }
        EXPECT_EQ(lengths, c.Lengths) << c.Block << " at " << c.Rate;
    }
    EXPECT_TRUE(TDSPSTK_Reverb::IsPrime(2));
    EXPECT_FALSE(TDSPSTK_Reverb::IsPrime(9));
    EXPECT_FALSE(TDSPSTK_Reverb::IsPrime(25));
}

TEST_F(EffectTest, ReverberatorUnitsBuildTheirCombsForTheTimeAndRate) {
    for (const char* module : {"UNIT30.DLL", "UNIT31.DLL"}) {
        for (const int32_t rate : {44100, 48000}) {
            auto render = Open(module, rate);
            render->Set("RTime", 1500);
            render->Render(std::vector<float>(2 * 48, 0.0f), TRenderOutput::Unit);
            const std::string what = std::string(module) + " at " + std::to_string(rate);
            auto check = [&](const auto& Block, const auto& Lengths, std::size_t FirstComb) {
                for (std::size_t i = 0; i < Block.Combs.size(); ++i) {
                    const int32_t length = Lengths[FirstComb + i];
                    // A line of L cells delays by L - 1 samples.
                    EXPECT_EQ(Block.Combs[i].L, length + 1) << what;
                    EXPECT_DOUBLE_EQ(Block.CombCoefficient[i], std::pow(10.0, -3.0 * length / (1.5 * rate)))
                        << what;
                }
            };
            if (std::string(module) == "UNIT30.DLL") {
                for (const auto& block : render->UnitAs<FXSTKPRCRev::TSynthCardEffect>().Blocks) {
                    check(block, TDSPSTK_PRCRev::Lengths(rate), 2);
                }
            } else {
                for (const auto& block : render->UnitAs<FXSTKNrev::TSynthCardEffect>().Blocks) {
                    check(block, TDSPSTK_NRev::Lengths(rate), 0);
                }
            }
        }
    }
}

TEST_F(EffectTest, ANewReverbTimeRestartsTheTailAndKeepsTheMix) {
    for (const char* module : {"UNIT30.DLL", "UNIT31.DLL"}) {
        auto render = Open(module);
        render->Set("Mix", 100);
        const std::vector<double> ringing = render->Render(sw::test::Impulse(4400), TRenderOutput::Unit);
        ASSERT_GT(Peak(ringing, 2 * 4000), 1e-4) << module << ": the tail should still ring";
        render->Set("RTime", 2000);
        const std::vector<double> after =
            render->Render(std::vector<float>(2 * 440, 0.0f), TRenderOutput::Unit);
        EXPECT_EQ(Peak(after), 0.0) << module;
        const double mix = module == std::string("UNIT30.DLL")
                               ? render->UnitAs<FXSTKPRCRev::TSynthCardEffect>().Blocks[0].EffectMix
                               : render->UnitAs<FXSTKNrev::TSynthCardEffect>().Blocks[0].EffectMix;
        EXPECT_DOUBLE_EQ(mix, 100.0f / 127.0) << module;
    }
}

TEST_F(EffectTest, PitchShift2UnshiftedDelaysTheWetPartBy512Samples) {
    auto render = Open("UNIT34.DLL");
    render->Set("Coarse", 0);
    render->Set("Fine", 0);
    render->Set("Mix", 64);
    const std::vector<double> out = render->Render(sw::test::Impulse(1100), TRenderOutput::Unit);
    for (int32_t channel = 0; channel < 2; ++channel) {
        ExpectSpikes(Channel(out, channel), {{0, 0.496063}, {512, 0.503937}}, "PitchShift2");
    }
    // A fine shift alone moves the lines.
    render->Set("Fine", 50);
    render->Render(sw::test::Impulse(1), TRenderOutput::Unit);
    EXPECT_DOUBLE_EQ(render->UnitAs<FXSTKPitShift::TSynthCardEffect>().Blocks[0].Rate,
                     1 - std::exp2(0.5 / 12));
}

namespace {

// The strength of the frequency Hz in Values sampled at Rate, under a Hann window (Goertzel).
double StrengthAt(const std::vector<double>& Values, double Hz, int32_t Rate) {
    const double k = 2 * std::cos(2 * std::numbers::pi * Hz / Rate);
    const double n = static_cast<double>(Values.size());
    double s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < Values.size(); ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / n);
        const double s = Values[i] * w + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// The strongest frequency of Values between Low and High Hz: the best of a 1 Hz grid, then of a
// 0.01 Hz grid around it.
double StrongestFrequency(const std::vector<double>& Values, int32_t Rate, double Low, double High) {
    auto best = [&](double From, double To, double Step) {
        double found = From, strongest = -1;
        for (double hz = From; hz <= To; hz += Step) {
            const double strength = StrengthAt(Values, hz, Rate);
            if (strength > strongest) {
                strongest = strength;
                found = hz;
            }
        }
        return found;
    };
    const double coarse = best(Low, High, 1.0);
    return best(coarse - 1, coarse + 1, 0.01);
}

} // namespace

TEST_F(EffectTest, PitchShift2ShiftsToTheEqualTemperedFrequencyAtEveryRate) {
    struct TCase {
        int32_t Rate;
        int32_t Semitones;
        double Hz; // 440 Hz shifted by Semitones, equal-tempered
    };
    const TCase cases[] = {
        {8000, 12, 880.0},   {44100, 12, 880.0},   {96000, 12, 880.0},   {192000, 12, 880.0},
        {8000, -7, 293.665}, {44100, -7, 293.665}, {96000, -7, 293.665}, {192000, -7, 293.665},
    };
    for (const TCase& c : cases) {
        auto render = Open("UNIT34.DLL", c.Rate);
        render->Set("Mix", 127);
        render->Set("Coarse", static_cast<float>(c.Semitones));
        render->Set("Fine", 0);
        const std::vector<double> out =
            render->Render(sw::test::Sine(c.Rate * 3, 440, c.Rate, 0.5f), TRenderOutput::Unit);
        // The last two seconds, once the lines hold the sine.
        const std::vector<double> left = Channel(out, 0);
        const std::vector<double> settled(left.end() - 2 * c.Rate, left.end());
        // The cross-fades of the window put lines into the spectrum a window's frequency (44 Hz)
        // apart, so the strongest one lies within a little of the shifted tone: 1 %, a sixth of a
        // semitone.
        EXPECT_NEAR(StrongestFrequency(settled, c.Rate, c.Hz * 0.8, c.Hz * 1.2), c.Hz, c.Hz * 0.01)
            << c.Semitones << " semitones at " << c.Rate << " Hz";
    }
}

TEST_F(EffectTest, Chorus2AtMixZeroIsTheInputAndItsDepthChangesNothing) {
    const std::vector<float> noise = sw::test::Noise(3000);
    auto render = Open("UNIT37.DLL");
    render->Set("Mix", 0);
    const std::vector<double> out = render->Render(noise, TRenderOutput::Unit);
    for (std::size_t k = 0; k < out.size(); ++k) {
        ASSERT_EQ(out[k], noise[k]) << k;
    }
    std::vector<double> depths[2];
    for (int k = 0; k < 2; ++k) {
        auto chorus = Open("UNIT37.DLL");
        chorus->Set("ModGain", k == 0 ? 0 : 127);
        depths[k] = chorus->Render(noise, TRenderOutput::Unit);
    }
    EXPECT_EQ(depths[0], depths[1]);
    EXPECT_NE(depths[0], std::vector<double>(noise.begin(), noise.end()));
}

// Each step moves both sines on: the first line's delay follows one sine at the modulation
// frequency around the base delay, the second the other sine a ninth faster, over seconds.
TEST_F(EffectTest, ChorusLineDelaysFollowTheirSinesAtTheModulationFrequency) {
    auto render = Open("UNIT37.DLL");
    const double rate = 44100;
    for (const double hz : {0.2, 3.0, 11.5}) {
        TDSPSTK_Chorus block;
        block.SetContext(render->Unit().Context);
        block.SetModFrequency(hz);
        for (int32_t k = 0; k < 2 * static_cast<int32_t>(rate); ++k) {
            block.Tick(0.25);
            const double t = k / rate;
            const double first = (std::sin(2 * std::numbers::pi * hz * t) + 1) * 45 * 0.707;
            const double second = (1 - std::sin(2 * std::numbers::pi * hz * 1.1111 * t)) * 45 * 0.5;
            ASSERT_NEAR(block.Lines[0].Delay, first, 0.01) << hz << " Hz at " << k;
            ASSERT_NEAR(block.Lines[1].Delay, second, 0.01) << hz << " Hz at " << k;
        }
    }
}

// The modulation frequency changes what the unit gives, and the twin block's sines stay in step
// with the first block's.
TEST_F(EffectTest, Chorus2ModulationFrequencyMovesTheLines) {
    const std::vector<float> sine = sw::test::Sine(20000, 440, 44100, 0.5f);
    std::vector<double> outs[2];
    const int32_t notes[2] = {0, 12};
    for (int k = 0; k < 2; ++k) {
        auto render = Open("UNIT37.DLL");
        render->Set("Mix", 127);
        render->Set("ModFrq", notes[k]);
        outs[k] = render->Render(sine, TRenderOutput::Unit);
        const auto& blocks = render->UnitAs<FXSTKChorus::TSynthCardEffect>().Blocks;
        for (std::size_t s = 0; s < 2; ++s) {
            EXPECT_EQ(blocks[1].Oscillators[s].Phase, blocks[0].Oscillators[s].Phase) << notes[k];
        }
    }
    EXPECT_NE(outs[0], outs[1]);
}

// The unit steps both channels' choruses together on one pair of sines: each channel is still
// exactly what a chorus block of its own gives.
TEST_F(EffectTest, Chorus2GivesEachChannelWhatAChorusBlockOfItsOwnGives) {
    const std::vector<float> noise = sw::test::Noise(3000);
    auto render = Open("UNIT37.DLL");
    render->Set("Mix", 100);
    render->Set("ModFrq", 40);
    const std::vector<double> out = render->Render(noise, TRenderOutput::Unit);
    for (int32_t channel = 0; channel < 2; ++channel) {
        TDSPSTK_Chorus block;
        block.SetContext(render->Unit().Context);
        block.SetEffectMix(100 / 127.0);
        block.SetModFrequency(NoteToFrequency(40));
        const std::vector<double> wanted = Channel(out, channel);
        for (std::size_t k = 0; k < wanted.size(); ++k) {
            ASSERT_EQ(block.Tick(noise[2 * k + static_cast<std::size_t>(channel)]), wanted[k])
                << "channel " << channel << " at " << k;
        }
    }
}

// Paired steps plan the lines' positions ahead in runs of up to 64 steps: where the delays
// repeat (sines standing still) or leave the lines (sines scaled past 1), each channel is still
// what a lone block gives.
TEST_F(EffectTest, ChorusPairStepsAsLoneBlocksWhereDelaysRepeatOrLeaveTheLines) {
    struct TCase {
        const char* Name;
        double Hz;
        double Amplitude;
    };
    const TCase cases[] = {{"moving", 11.5, 1.0}, {"still", 0.0, 1.0}, {"past the lines", 7.0, 1.6}};
    const std::vector<float> noise = sw::test::Noise(3000);
    const std::vector<double> in(noise.begin(), noise.end());
    auto render = Open("UNIT37.DLL");
    for (const TCase& c : cases) {
        std::array<TDSPSTK_Chorus, 2> pair;
        std::array<TDSPSTK_Chorus, 2> lone;
        for (TDSPSTK_Chorus* block : {&pair[0], &pair[1], &lone[0], &lone[1]}) {
            block->SetContext(render->Unit().Context);
            block->SetEffectMix(0.8);
            block->SetModFrequency(c.Hz);
            for (TSineOsc2& sine : block->Oscillators) {
                sine.Amplitude = c.Amplitude;
                if (c.Hz == 0)
                    sine.Increment = 0;
            }
        }
        std::vector<double> out(in.size());
        constexpr int32_t kFrames = 150;
        for (std::size_t at = 0; at + 2 * kFrames <= in.size(); at += 2 * kFrames) {
            pair[0].ProcessPair(pair[1], in.data() + at, out.data() + at, kFrames);
        }
        for (std::size_t k = 0; k < out.size() / 2; ++k) {
            for (std::size_t channel = 0; channel < 2; ++channel) {
                ASSERT_EQ(lone[channel].Tick(in[2 * k + channel]), out[2 * k + channel])
                    << c.Name << ", channel " << channel << " at " << k;
            }
        }
    }
}

// The chorus's quick delay setting reads where the general one does, at every position of the
// ring, for delays inside the line, at its ends and beyond them.
TEST(StkDelayLine, SetDelayInsideMatchesSetDelayEverywhereInTheRing) {
    TDSPSTK_DelayL quick;
    TDSPSTK_DelayL general;
    quick.SetLength(47, 0);
    general.SetLength(47, 0);
    const double delays[] = {0.0, 1e-17, 0.25, 1.0, 22.5, 31.8158, 46.75, 47.0, 47.5, 80.0, -0.5};
    for (int32_t step = 0; step < 2 * quick.L; ++step) {
        for (const double delay : delays) {
            quick.SetDelayInside(delay);
            general.SetDelay(delay);
            ASSERT_EQ(quick.OutPoint, general.OutPoint) << delay << " at " << step;
            ASSERT_EQ(quick.Alpha, general.Alpha) << delay << " at " << step;
            ASSERT_EQ(quick.Delay, general.Delay) << delay << " at " << step;
        }
        ASSERT_EQ(quick.Tick(step), general.Tick(step)) << step;
    }
}
