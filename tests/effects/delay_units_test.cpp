#include "effect_fixture.h"

#include "effects/fx_delay1/fx_delay1.h"
#include "effects/fx_shift1/fx_shift1.h"
#include "effects/synthcard_delay.h"

using sw::test::Channel;
using sw::test::TEffectRender;
using sw::test::TRenderOutput;

namespace {

struct TSetting {
    const char* Name;
    float Value;
};

struct TImpulseCase {
    const char* Module;
    std::vector<TSetting> Settings;
    int32_t Frames;
    std::vector<TSpike> Spikes; // of both channels
};

} // namespace

TEST_F(EffectTest, AnImpulseComesBackAtTheDelaysWithTheWetAndTapGains) {
    const TImpulseCase cases[] = {
        {"UNIT15.DLL",
         {{"Length Unit", 0}, {"Length", 250}, {"Feedback", 0}},
         30000,
         {{0, 0.35}, {11000, 0.65}}},
        {"UNIT15.DLL",
         {{"Length Unit", 0}, {"Length", 250}, {"Feedback", 64}},
         30000,
         {{0, 0.35}, {11000, 0.65}, {22000, 0.327559}}},
        {"UNIT27.DLL",
         {{"Length Unit", 0}, {"Length", 1000}, {"Feedback", 0}},
         40000,
         {{0, 0.35}, {3960, 0.619291}, {7920, 0.516929}, {15840, 0.388976}, {31680, 0.322441}}},
        {"UNIT19.DLL",
         {{"Unit", 0}, {"Min Delay", 5}, {"LFO Amp", 0}, {"Feedback", 0}},
         1000,
         {{0, 0.35}, {220, 0.65}}},
        // The line holds the input only once the feedback has scaled it: at 0 nothing comes back.
        {"UNIT10.DLL", {{"Length Unit", 0}, {"Length", 10}, {"Feedback", 0}}, 2000, {{0, 0.35}}},
    };
    for (const TImpulseCase& c : cases) {
        auto render = Open(c.Module);
        std::string what = c.Module;
        for (const TSetting& setting : c.Settings) {
            render->Set(setting.Name, setting.Value);
            what += std::string(" ") + setting.Name + " " + std::to_string(setting.Value);
        }
        const std::vector<double> out = render->Render(sw::test::Impulse(c.Frames), TRenderOutput::Unit);
        ExpectSpikes(Channel(out, 0), c.Spikes, what + ", left");
        ExpectSpikes(Channel(out, 1), c.Spikes, what + ", right");
    }
}

TEST_F(EffectTest, UniversalDelayWithFeedbackZeroGivesTheDryInputAlone) {
    auto render = Open("UNIT10.DLL");
    render->Set("Feedback", 0);
    const std::vector<float> noise = sw::test::Noise(3000);
    const std::vector<double> out = render->Render(noise, TRenderOutput::Unit);
    for (std::size_t k = 0; k < out.size(); ++k) {
        ASSERT_NEAR(out[k], 0.35 * noise[k], 1e-6) << k;
    }
}

TEST_F(EffectTest, UniversalDelayBeatItemsGiveSixteenthNotesInTicks) {
    auto render = Open("UNIT10.DLL");
    render->Set("Length Unit", 0);
    render->UnitAs<TUniversalDelay>().SelectBeat(4);
    EXPECT_EQ(render->Get("Length Unit"), 1.0f);
    EXPECT_EQ(render->Get("Length"), 120.0f);
}

TEST_F(EffectTest, TickLengthsFollowTheStartingTempoOfOneHundredBeatsPerMinute) {
    auto render = Open("UNIT15.DLL");
    render->Render(sw::test::Impulse(44), TRenderOutput::Returned);
    // 90 ticks of a 32-bit 1/120 of a 600 ms beat.
    EXPECT_EQ(render->UnitAs<TSynthCardDelay>().LineSize, 19800u);
}

TEST_F(EffectTest, AfterARateChangeADelayKeepsItsLengthInMilliseconds) {
    auto render = Open("UNIT15.DLL", 48000);
    render->Set("Length Unit", 0);
    render->Set("Length", 250);
    render->Set("Feedback", 0);
    render->Render(std::vector<float>(2 * 48, 0.0f), TRenderOutput::Unit);
    render->SetRate(44100);
    const std::vector<double> out = render->Render(sw::test::Impulse(12000), TRenderOutput::Unit);
    ExpectSpikes(Channel(out, 0), {{0, 0.35}, {11000, 0.65}}, "Delay at 44.1 kHz after 48 kHz");
}

TEST_F(EffectTest, ShiftDelaysOneChannelByUpTo64Milliseconds) {
    struct TCase {
        float Shift;
        float Amount;
        int32_t LeftDelay;
        int32_t RightDelay;
    };
    const TCase cases[] = {{0, 100, 2816, 0}, {127, 100, 0, 2772}, {64, 100, 0, 0}, {0, 1, 28, 0}};
    const std::vector<float> noise = sw::test::Noise(4000);
    for (const TCase& c : cases) {
        auto render = Open("UNIT36.DLL");
        render->Set("Shift", c.Shift);
        render->Set("Amt", c.Amount);
        const std::vector<double> out = render->Render(noise, TRenderOutput::Unit);
        for (int32_t channel = 0; channel < 2; ++channel) {
            const int32_t delay = channel == 0 ? c.LeftDelay : c.RightDelay;
            for (int32_t n = 0; n < 4000; ++n) {
                const auto k = static_cast<std::size_t>(2 * n + channel);
                const double delayed = n >= delay ? noise[k - static_cast<std::size_t>(2 * delay)] : 0.0;
                ASSERT_NEAR(out[k], 0.65 * noise[k] + 0.65 * delayed, 1e-6)
                    << "Shift " << c.Shift << " Amt " << c.Amount << " channel " << channel << " frame " << n;
            }
        }
    }
}

TEST_F(EffectTest, ShiftSetAt48KilohertzAndRunAt44Point1DelaysByTheNewRate) {
    auto render = Open("UNIT36.DLL", 48000);
    render->Set("Shift", 0);
    render->Render(std::vector<float>(2 * 48, 0.0f), TRenderOutput::Unit);
    render->SetRate(44100);
    const std::vector<double> out = render->Render(sw::test::Impulse(3000), TRenderOutput::Unit);
    EXPECT_EQ(render->UnitAs<FXShift1::TSynthCardEffect>().LeftDelay, 2816);
    ExpectSpikes(Channel(out, 0), {{0, 0.65}, {2816, 0.65}}, "left");
    ExpectSpikes(Channel(out, 1), {{0, 1.3}}, "right");
}

TEST_F(EffectTest, ADelayLineIsAtLeastOneMillisecondAndKeepsItsContentWhenResized) {
    auto render = Open("UNIT15.DLL");
    auto& unit = render->UnitAs<TSynthCardDelay>();
    render->Set("Length Unit", 0);
    render->Set("Length", 1);
    unit.WantedSize = 3;
    unit.ResizePending = true;
    unit.UpdateBuffers();
    EXPECT_EQ(unit.LineSize, 44u);

    unit.LeftLine.assign(44, 0.5);
    unit.BuffersChanged = false;
    unit.WantedSize = 44;
    unit.ResizePending = true;
    unit.UpdateBuffers();
    EXPECT_FALSE(unit.BuffersChanged) << "the same size changes nothing";

    unit.WantedSize = 100;
    unit.ResizePending = true;
    unit.WritePos = 40;
    unit.UpdateBuffers();
    ASSERT_EQ(unit.LeftLine.size(), 100u);
    EXPECT_EQ(unit.LeftLine[43], 0.5);
    EXPECT_EQ(unit.LeftLine[44], 0.0);
    EXPECT_EQ(unit.WritePos, 40u);

    unit.WantedSize = 50;
    unit.ResizePending = true;
    unit.WritePos = 60;
    unit.UpdateBuffers();
    EXPECT_EQ(unit.WritePos, 0u) << "a line shrunk below the write position restarts it";
    EXPECT_TRUE(unit.BuffersChanged);
}
