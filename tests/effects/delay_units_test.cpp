#include "effect_fixture.h"

#include "base/memory_stream.h"

#include "effects/fx_delay1/fx_delay1.h"
#include "effects/fx_delay4tap1/fx_delay4tap1.h"
#include "effects/fx_echodelay1/fx_echodelay1.h"
#include "effects/fx_multidelay1/fx_multidelay1.h"
#include "effects/fx_shift1/fx_shift1.h"
#include "effects/synthcard_delay.h"
#include "platform/window_messages.h"
#include "support/allocation_counter.h"

#include <array>

using sw::test::Channel;
using sw::test::TEffectRender;
using sw::test::TRenderOutput;

namespace {

struct TSetting {
    std::string Name;
    float Value;
};

struct TImpulseCase {
    const char* Module;
    std::vector<TSetting> Settings;
    int32_t Frames;
    std::vector<TSpike> Spikes;      // of both channels, or of the left where the right has its own
    std::vector<TSpike> RightSpikes; // empty: those of the left
};

// MultiDelay with lines 1 and 2 alone heard (the others store nothing), at 10 and 20 ms.
std::vector<TSetting> TwoMultiDelayLines(std::vector<TSetting> More) {
    std::vector<TSetting> settings{{"Length Unit", 0}, {"Length1", 10},  {"Length2", 20}, {"Feedback1", 127},
                                   {"Feedback2", 127}, {"Feedback3", 0}, {"Feedback4", 0}};
    settings.insert(settings.end(), More.begin(), More.end());
    return settings;
}

// EchoDelay at 10 ms with every feedback at Feedback, which acts as F on the left lines and as G
// on the right ones: an impulse worked through the lines' steps.
TImpulseCase EchoDelayCase(float Feedback, double F, double G) {
    return {
        "UNIT03.DLL",
        {{"Length Unit", 0}, {"Length", 10}, {"Feedback", Feedback}, {"Fbk2", Feedback}, {"Fbk3", Feedback}},
        1760,
        {{0, 0.35}, {440, 0.65 * F}, {880, -0.4875 * F * F}, {1320, 0.365625 * F * F * F}},
        {{0, 0.35},
         {440, -0.65 * G},
         {880, -0.1625 * G * G},
         {1320, -0.65 * (0.0625 * G * G * G + 0.5 * G * G)}}};
}

constexpr double kPanLeft = 0.65 * 63 / 127;  // Wet x the left gain of pan 64
constexpr double kPanRight = 0.65 * 64 / 127; // Wet x its right gain

} // namespace

TEST_F(EffectTest, AnImpulseComesBackAtTheDelaysWithTheWetAndTapGains) {
    const TImpulseCase cases[] = {
        {"UNIT15.DLL",
         {{"Length Unit", 0}, {"Length", 250}, {"Feedback", 0}},
         30000,
         {{0, 0.35}, {11000, 0.65}},
         {}},
        {"UNIT15.DLL",
         {{"Length Unit", 0}, {"Length", 250}, {"Feedback", 64}},
         30000,
         {{0, 0.35}, {11000, 0.65}, {22000, 0.327559}},
         {}},
        {"UNIT27.DLL",
         {{"Length Unit", 0}, {"Length", 1000}, {"Feedback", 0}},
         40000,
         {{0, 0.35}, {3960, 0.619291}, {7920, 0.516929}, {15840, 0.388976}, {31680, 0.322441}},
         {}},
        {"UNIT19.DLL",
         {{"Unit", 0}, {"Min Delay", 5}, {"LFO Amp", 0}, {"Feedback", 0}},
         1000,
         {{0, 0.35}, {220, 0.65}},
         {}},
        // The line holds the input only once the feedback has scaled it: at 0 nothing comes back.
        {"UNIT10.DLL", {{"Length Unit", 0}, {"Length", 10}, {"Feedback", 0}}, 2000, {{0, 0.35}}, {}},
        // Pan 64 weighs a line 63/127 left and 64/127 right; line 2 echoes twice as late.
        {"UNIT04.DLL",
         TwoMultiDelayLines({{"Feedback2", 0}}),
         880,
         {{0, 0.35}, {440, kPanLeft}},
         {{0, 0.35}, {440, kPanRight}}},
        // "Dly1To2" adds line 2 into line 1: at 880 line 1 takes 1 + 0.5 x 1, heard at 1320;
        // line 2 got nothing from line 1 at 440, so it is silent at 1320.
        {"UNIT04.DLL",
         TwoMultiDelayLines({{"Dly1To2", 500}}),
         1760,
         {{0, 0.35}, {440, kPanLeft}, {880, 2 * kPanLeft}, {1320, 1.5 * kPanLeft}},
         {{0, 0.35}, {440, kPanRight}, {880, 2 * kPanRight}, {1320, 1.5 * kPanRight}}},
        // The three lines (440, 880, 1760) mixed with their left and right signs, every
        // feedback f: a loop gain under 1 at 64 / 127, left as set.
        EchoDelayCase(64, 64.0 / 127, 64.0 / 127),
        // At 1 the left lines' loop gain is 0.75 + sqrt(0.5), the right lines', a root of
        // x^2 - x - 1/16, 1/2 + sqrt(5) / 4: each channel's feedbacks act as 1 / its own.
        EchoDelayCase(127, 1 / (0.75 + std::sqrt(0.5)), 1 / (0.5 + std::sqrt(5.0) / 4)),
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
        ExpectSpikes(Channel(out, 1), c.RightSpikes.empty() ? c.Spikes : c.RightSpikes, what + ", right");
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

TEST_F(EffectTest, EchoDelayScalesLinesTwoAndThreeToAtLeastOneSample) {
    struct TCase {
        int32_t Rate;
        float Length; // milliseconds
        float Scale2;
        float Scale3;
        std::array<uint32_t, 3> Lengths;
    };
    const TCase cases[] = {
        {44100, 100, 10, 400, {4400, 440, 17600}},
        {44100, 1, 10, 1000, {44, 4, 440}},
        {44100, 1, 15, 25, {44, 7, 11}}, // 6.6 and 11 samples, to the nearest
        {4000, 1, 10, 10, {4, 1, 1}},    // a tenth of 4 samples keeps one
    };
    for (const TCase& c : cases) {
        auto render = Open("UNIT03.DLL", c.Rate);
        render->Set("Length Unit", 0);
        render->Set("Length", c.Length);
        render->Set("Scale2", c.Scale2);
        render->Set("Scale3", c.Scale3);
        const std::vector<double> out = render->Render(sw::test::Noise(200), TRenderOutput::Unit);
        const auto& unit = render->UnitAs<FXEchoDelay1::TSynthCardEffect>();
        EXPECT_EQ(unit.Length, c.Lengths) << c.Rate << " Hz, " << c.Length << " ms";
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(unit.Left[k].size(), c.Lengths[k]);
            EXPECT_EQ(unit.Right[k].size(), c.Lengths[k]);
        }
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](double v) { return std::isfinite(v); }));
    }
}

TEST_F(EffectTest, ALengthChangeEmptiesTheLinesOfEchoDelayAndMultiDelay) {
    const std::vector<float> noise = sw::test::Noise(500);
    {
        auto render = Open("UNIT03.DLL");
        render->Set("Length Unit", 0);
        render->Set("Length", 10);
        render->Render(noise, TRenderOutput::Unit);
        auto& unit = render->UnitAs<FXEchoDelay1::TSynthCardEffect>();
        ASSERT_GT(Peak(unit.Left[2]), 0.0);
        render->Set("Length", 20);
        unit.UpdateBuffers();
        EXPECT_EQ(unit.Length, (std::array<uint32_t, 3>{880, 1760, 3520}));
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(Peak(unit.Left[k]), 0.0) << "left " << k + 1;
            EXPECT_EQ(Peak(unit.Right[k]), 0.0) << "right " << k + 1;
        }
    }
    {
        auto render = Open("UNIT04.DLL");
        render->Set("Length Unit", 0);
        render->Render(noise, TRenderOutput::Unit);
        auto& unit = render->UnitAs<FXMultiDelay1::TSynthCardEffect>();
        render->Set("Length3", 20);
        unit.UpdateBuffers();
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(Peak(unit.Lines[k].Left) == 0.0, k == 2) << "line " << k + 1;
            EXPECT_EQ(Peak(unit.Lines[k].Right) == 0.0, k == 2) << "line " << k + 1;
        }
        EXPECT_EQ(unit.Lines[2].Length, 880u);
    }
}

// EchoDelay's longest lines at the highest rates take gigabytes. Memory that cannot hold new lines
// leaves the unit as it was, and the user is told once, on the window thread.
TEST_F(EffectTest, EchoDelayKeepsItsLinesWhenMemoryCannotHoldLongerOnesAndSaysSo) {
    auto deliver = [] {
        while (ProcessPostedMessages() != 0) {
        }
    };
    const std::vector<float> noise = sw::test::Noise(300);
    auto changed = Open("UNIT03.DLL");
    auto kept = Open("UNIT03.DLL");
    for (TEffectRender* render : {changed.get(), kept.get()}) {
        render->Set("Length Unit", 0);
        render->Set("Length", 10);
        render->Render(noise, TRenderOutput::Unit);
    }
    auto& unit = changed->UnitAs<FXEchoDelay1::TSynthCardEffect>();
    {
        // 4096 ticks of 5 ms, lines 2 and 3 ten times as long: 69 MB a line at 44.1 kHz.
        const TAllocationLimit limit(64 << 20);
        changed->Set("Length Unit", 1);
        changed->Set("Length", 4096);
        changed->Set("Scale2", 1000);
        changed->Set("Scale3", 1000);
        for (int block = 0; block < 3; ++block) {
            EXPECT_EQ(changed->Render(noise, TRenderOutput::Unit), kept->Render(noise, TRenderOutput::Unit))
                << "block " << block << ": the echo goes on through the lines it had";
        }
    }
    EXPECT_EQ(unit.Length, (std::array<uint32_t, 3>{440, 880, 1760}));
    EXPECT_TRUE(messages.boxes.empty()) << "nothing is shown from inside processing";
    deliver();
    EXPECT_EQ(messages.boxes,
              std::vector<std::string>{"error: Not enough memory for the delay lines of EchoDelay "
                                       "at this length (289 MB). The delay keeps its previous "
                                       "length."});
    // A length that memory holds is taken as before.
    changed->Set("Length Unit", 0);
    changed->Set("Length", 20);
    changed->Render(noise, TRenderOutput::Unit);
    EXPECT_EQ(unit.Length, (std::array<uint32_t, 3>{880, 8800, 8800}));

    // Without any lines yet (a huge program before the first block), the dry signal comes alone.
    auto fresh = Open("UNIT03.DLL");
    auto& empty = fresh->UnitAs<FXEchoDelay1::TSynthCardEffect>();
    fresh->Set("Length", 4096);
    fresh->Set("Scale2", 1000);
    fresh->Set("Scale3", 1000);
    {
        const TAllocationLimit limit(64 << 20);
        const std::vector<double> out = fresh->Render(noise, TRenderOutput::Unit);
        for (std::size_t k = 0; k < out.size(); ++k) {
            ASSERT_EQ(out[k], static_cast<double>(noise[k]) * empty.Dry) << k;
        }
    }
    EXPECT_EQ(empty.Length, (std::array<uint32_t, 3>{0, 0, 0}));
    deliver();
    EXPECT_EQ(messages.boxes.size(), 2U);
}

// Full feedback and full routing both ways would feed the four lines several times what they
// give back: the loop is held at unity, so the lines stay inside their bound while the input
// comes and hold, without growing, what they have once it stops.
TEST_F(EffectTest, MultiDelayAtFullFeedbackAndRoutingHoldsItsLinesAtUnity) {
    auto render = Open("UNIT04.DLL");
    render->Set("Length Unit", 0);
    for (const std::string line : {"1", "2", "3", "4"}) {
        render->Set("Length" + line, 10);
        render->Set("Feedback" + line, 127);
        for (const std::string other : {"1", "2", "3", "4"}) {
            if (other != line) {
                render->Set("Dly" + line + "To" + other, 1000);
            }
        }
    }
    const std::vector<float> noise = sw::test::Noise(44100);
    double peak = 0;
    for (int second = 0; second < 10; ++second) {
        const std::vector<double> out = render->Render(noise, TRenderOutput::Unit);
        ASSERT_TRUE(std::all_of(out.begin(), out.end(), [](double v) { return std::isfinite(v); }));
        for (const auto& line : render->UnitAs<FXMultiDelay1::TSynthCardEffect>().Lines) {
            peak = std::max({peak, Peak(line.Left), Peak(line.Right)});
        }
    }
    EXPECT_LE(peak, 88.0);
    const std::vector<double> tail = render->Render(std::vector<float>(4 * 44100, 0.0f), TRenderOutput::Unit);
    const std::size_t half = 44100;
    EXPECT_LE(Rms(tail, 3 * half, 4 * half), 1.01 * Rms(tail, 0, half));
}

// With every feedback at an end the three lines would feed one another more than they take in:
// they stay far inside their bound while the input comes, and die away once it stops.
TEST_F(EffectTest, EchoDelayAtItsFeedbacksEndsDiesAwayAfterTheInput) {
    for (const float feedback : {127.0f, -127.0f}) {
        auto render = Open("UNIT03.DLL");
        render->Set("Length Unit", 0);
        render->Set("Length", 10);
        for (const char* name : {"Feedback", "Fbk2", "Fbk3"}) {
            render->Set(name, feedback);
        }
        std::vector<float> signal = sw::test::Noise(44100);
        signal.resize(signal.size() * 4, 0.0f);
        const std::vector<double> out = render->Render(signal, TRenderOutput::Unit);
        const std::size_t second = 2 * 44100;
        EXPECT_LT(Peak(out), 20.0) << feedback;
        EXPECT_LT(Peak(out, 3 * second), 0.9 * Peak(out, second, 2 * second)) << feedback;
    }
}

// A feedback filter at its full resonance has a peak of several hundred times its input (the
// fixed low-pass type 50, the Butterworth low-pass type 0) or thousands (the peaking equaliser
// type 26): with a feedback below full the loop must still lose at every frequency, so the tail
// of a burst falls. Lines of one millisecond go round a thousand times a second.
TEST_F(EffectTest, ADelaysTailThroughAResonantFeedbackFilterDiesAway) {
    struct TCase {
        const char* Module;
        std::vector<TSetting> Settings; // feedback below full, filter on, of the type below
        std::string Prefix;             // of the filter's parameter names
        std::string Suffix;
    };
    const TCase cases[] = {
        {"UNIT10.DLL", {{"Length", 1}, {"Feedback", 120}, {"Filter", 1}}, "", ""},
        {"UNIT03.DLL", {{"Length", 1}, {"Feedback", 120}, {"Fbk2", 0}, {"Fbk3", 0}, {"Filter", 1}}, "", ""},
        {"UNIT04.DLL",
         {{"Length1", 1},
          {"Feedback1", 120},
          {"Feedback2", 0},
          {"Feedback3", 0},
          {"Feedback4", 0},
          {"Filter1", 1}},
         "",
         "1"},
    };
    for (const TCase& c : cases) {
        for (const float type : {0.0f, 26.0f, 50.0f}) {
            auto render = Open(c.Module);
            render->Set("Length Unit", 0);
            for (const TSetting& setting : c.Settings) {
                render->Set(setting.Name, setting.Value);
            }
            render->Set("Filter Type" + c.Suffix, type);
            render->Set("Cutoff" + c.Suffix, 300);
            render->Set("Q" + c.Suffix, 1000);
            render->Set("Bandwidth" + c.Suffix, 1000);
            const std::vector<float> burst = sw::test::Noise(44100 / 2);
            render->Render(burst, TRenderOutput::Unit);
            const std::vector<double> tail =
                render->Render(std::vector<float>(2 * 3 * 44100, 0.0f), TRenderOutput::Unit);
            const std::size_t half = 44100;
            const double first = Rms(tail, 0, half);
            const double last = Rms(tail, 5 * half, 6 * half);
            EXPECT_TRUE(std::all_of(tail.begin(), tail.end(), [](double v) { return std::isfinite(v); }));
            EXPECT_LT(last, 0.5 * first)
                << c.Module << " filter type " << type << ": " << first << " to " << last;
        }
    }
}

// Line 1's resonant filter holds its own loop down; the other lines neither feed it nor take
// from it, so their repeats stay as set, to the bit. Line 1 is panned hard left: the right
// channel carries the other three lines alone.
TEST_F(EffectTest, AResonantLineOfMultiDelayLeavesTheRepeatsOfTheOthersAsSet) {
    std::vector<float> burst = sw::test::Noise(4410);
    burst.resize(2 * 22050, 0.0f);
    auto right = [&](bool Resonant) {
        auto render = Open("UNIT04.DLL");
        render->Set("Length Unit", 0);
        for (const int line : {1, 2, 3, 4}) {
            render->Set("Length" + std::to_string(line), 10.0f * static_cast<float>(line));
        }
        render->Set("Pan1", 0);
        render->Set("Filter1", Resonant ? 1 : 0);
        render->Set("Cutoff1", 300);
        render->Set("Q1", 1000);
        return Channel(render->Render(burst, TRenderOutput::Unit), 1);
    };
    const std::vector<double> plain = right(false);
    ASSERT_GT(Rms(plain, 4410, 8820), 1e-2) << "the lines repeat after the burst";
    EXPECT_EQ(right(true), plain);
}

TEST_F(EffectTest, ProgramsOfOldVersionsRoundTheirTickLengthsToWholeTicks) {
    struct TCase {
        const char* Module;
        const char* Unit;
        std::vector<std::string> Lengths;
    };
    const TCase cases[] = {
        {"UNIT15.DLL", "Length Unit", {"Length"}},
        {"UNIT10.DLL", "Length Unit", {"Length"}},
        {"UNIT27.DLL", "Length Unit", {"Length", "Tap1Dly", "Tap2Dly", "Tap3Dly", "Tap4Dly"}},
        {"UNIT19.DLL", "Unit", {"Length", "Min Delay"}},
        {"UNIT03.DLL", "Length Unit", {"Length"}},
        {"UNIT04.DLL", "Length Unit", {"Length1", "Length2", "Length3", "Length4"}},
    };
    for (const TCase& c : cases) {
        for (const int16_t version : {9, 10}) {
            for (const float unit : {0.0f, 1.0f}) {
                auto render = Open(c.Module);
                render->Set(c.Unit, unit);
                for (const std::string& length : c.Lengths) {
                    render->Set(length, 90.4f);
                }
                TDSPPLuginX& plugin = render->Unit();
                plugin.SetProgramName(plugin.CurrentProgram(),
                                      "Stored"); // a program without a name keeps no values
                TMemoryStream program;
                plugin.WriteChunk(program, true);
                auto* bytes = static_cast<uint8_t*>(program.Memory());
                bytes[4] = static_cast<uint8_t>(version); // the version after the block's tag
                bytes[5] = 0;
                program.SetPosition(0);
                ASSERT_GT(plugin.ReadChunk(program, static_cast<int32_t>(program.Size()), true), 0);
                render->Render(sw::test::Impulse(44), TRenderOutput::Unit); // the program takes effect
                const float expected = version < 10 && unit == 1 ? 90.0f : 90.4f;
                for (const std::string& length : c.Lengths) {
                    EXPECT_NEAR(render->Get(length), expected, 1e-3)
                        << c.Module << " " << length << ", version " << version << ", unit " << unit;
                }
            }
        }
    }
}

TEST_F(EffectTest, FourTapDelayReadsItsTapsRoundTheLineAcrossBlockBoundaries) {
    // A line of 66 samples: the write position and the taps (0, 11, 22 and 101 samples back, the
    // last once round the line) wrap in the middle of 44-frame blocks.
    auto render = Open("UNIT27.DLL");
    for (const auto& [name, value] : std::vector<std::pair<const char*, float>>{{"Length Unit", 0},
                                                                                {"Length", 1.5f},
                                                                                {"Feedback", 100},
                                                                                {"Tap1Dly", 0},
                                                                                {"Tap2Dly", 0.25f},
                                                                                {"Tap3Dly", 0.5f},
                                                                                {"Tap4Dly", 2.3f}}) {
        render->Set(name, value);
    }
    const std::vector<float> noise = sw::test::Noise(3000);
    const std::vector<double> out = render->Render(noise, TRenderOutput::Unit);
    const auto& unit = render->UnitAs<FXDelay4Tap1::TSynthCardEffect>();
    ASSERT_EQ(unit.LineSize, 66u);
    EXPECT_EQ(unit.TapDelay, (std::array<int32_t, 4>{0, 11, 22, 101}));

    // Frame by frame: every tap reads before the line takes feedback plus input.
    for (int32_t channel = 0; channel < 2; ++channel) {
        std::vector<double> line(66, 0.0);
        for (std::size_t n = 0; n < 3000; ++n) {
            const std::size_t write = n % 66;
            const double in = noise[2 * n + static_cast<std::size_t>(channel)];
            double taps = 0.0;
            for (std::size_t t = 0; t < 4; ++t) {
                taps += unit.TapGain[t] *
                        line[(write + 66 * 2 - static_cast<std::size_t>(unit.TapDelay[t])) % 66];
            }
            ASSERT_NEAR(out[2 * n + static_cast<std::size_t>(channel)], unit.Dry * in + unit.Wet * taps,
                        1e-12)
                << "channel " << channel << " frame " << n;
            line[write] = unit.Feedback * line[write] + in;
        }
    }
}

TEST_F(EffectTest, MultiDelayPanModulationOfFullDepthSwingsEachPanToBothEdges) {
    auto render = Open("UNIT04.DLL");
    render->Set("Pan1ModAmt", 1000);
    const auto& line = render->UnitAs<FXMultiDelay1::TSynthCardEffect>().Lines[0];
    double lowest = 1;
    double highest = 0;
    for (int ms = 0; ms < 200; ++ms) { // more than two periods of the 523 Hz note's tenth-thousandth
        render->Render(std::vector<float>(2 * 44, 0.5f), TRenderOutput::Unit);
        ASSERT_NEAR(line.LeftGain + line.RightGain, 1.0, 1e-12);
        lowest = std::min(lowest, line.RightGain);
        highest = std::max(highest, line.RightGain);
    }
    EXPECT_EQ(lowest, 0.0);
    EXPECT_EQ(highest, 1.0);
}
