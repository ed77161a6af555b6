/*
 * Feeds known input to two modulation units through the fixture and compares the output with gains
 * worked out by hand. The first test multiplies noise by a fixed gain per channel; the second
 * feeds constant ones, so the output is the gain curve itself and its period can be timed.
 */
#include "effect_fixture.h"

using sw::test::Channel;
using sw::test::TRenderOutput;

TEST_F(EffectTest, PanModAndAmpModWithoutModulationScaleByTheirSteadyGains) {
    struct TCase {
        const char* Module;
        std::vector<std::pair<const char*, float>> Settings;
        double Left;
        double Right;
    };
    // The pan gains add up to 1: "Pos" 64 gives the right 64/127 and the left (127 - 64)/127.
    const TCase cases[] = {
        {"UNIT23.DLL", {{"Pos", 64}, {"Amt", 0}}, 63.0 / 127, 64.0 / 127},
        {"UNIT23.DLL", {{"Pos", 127}, {"Amt", 127}}, 0.0, 1.0}, // past the right edge: held there
        {"UNIT24.DLL", {{"Base", 100}, {"LFO Amplitude", 0}}, 1.0, 1.0},
        {"UNIT24.DLL", {{"Base", 0}, {"LFO Amplitude", 0}}, 0.0, 0.0},
    };
    const std::vector<float> noise = sw::test::Noise(2000);
    for (const TCase& c : cases) {
        auto render = Open(c.Module);
        for (const auto& [name, value] : c.Settings) {
            render->Set(name, value);
        }
        // Picks the past-the-edge row by its expected gains, so another row expecting 0 and 1
        // would get these settings too.
        if (c.Left == 0.0 && c.Right == 1.0) {
            render->Set("Waveform", 5); // a square LFO sits at +-1, so the centre plus it is 2 or 0
            render->Set("Freq", -128);
        }
        const std::vector<double> out = render->Render(noise, TRenderOutput::Unit);
        for (std::size_t k = 0; k < out.size(); k += 2) {
            ASSERT_NEAR(out[k], c.Left * noise[k], 1e-6) << c.Module << " left " << k / 2;
            ASSERT_NEAR(out[k + 1], c.Right * noise[k + 1], 1e-6) << c.Module << " right " << k / 2;
        }
    }
}

TEST_F(EffectTest, PanModSwingsWithThePeriodOfItsNoteAtAnyRate) {
    for (const int32_t rate : {44100, 96000}) {
        auto render = Open("UNIT23.DLL", rate);
        render->Set("Amt", 127);
        render->Set("Freq", -14);
        const int32_t frames = 4 * rate;
        std::vector<float> ones(static_cast<std::size_t>(2 * frames), 1.0f);
        const std::vector<double> left = Channel(render->Render(ones, TRenderOutput::Unit), 0);
        std::vector<double> upward; // in milliseconds
        for (std::size_t n = 1; n < left.size(); ++n) {
            // Counts a rise through 0.5 once per cycle.
            if (left[n - 1] < 0.5 && left[n] >= 0.5) {
                upward.push_back(1000.0 * static_cast<double>(n) / rate);
            }
        }
        // The LFO steps once per millisecond's worth of whole frames, so single periods are whole
        // steps; their mean is the note's period.
        ASSERT_GE(upward.size(), 10u) << rate;
        // N crossings span N - 1 periods, and the check above keeps the divisor above zero.
        const double mean = (upward.back() - upward.front()) / static_cast<double>(upward.size() - 1);
        // Note -14 lies 83 semitones below note 69 (440 Hz): 440 / 2^(83/12) is about 3.642 Hz, or
        // 274.6 ms.
        EXPECT_NEAR(mean, 274.6, 1.0) << rate << " Hz";
    }
}
