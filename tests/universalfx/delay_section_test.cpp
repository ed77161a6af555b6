#include "dsp/filters/filter_types.h"
#include "section_fixture.h"
#include "universalfx/delay_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace {

// Lengths in milliseconds, wet gains of 0.5 and no dry part, so the output is half of what the
// lines hold.
class DelaySectionTest : public SectionTest {
protected:
    void SetUp() override {
        SectionTest::SetUp();
        delay.SetContext(&context);
        delay.SetTempoSync(false);
        delay.SetMix(1);
        delay.SetPan(0.5);
        delay.SetWetGain(0.5);
    }

    TZulkDelay delay;
};

TEST_F(DelaySectionTest, FeedbackSetsEveryEcho) {
    delay.SetLengthLeft(250);
    delay.SetFeedbackLeft(0.5);
    std::vector<double> left(44 * 600, 0.0), right(left.size(), 0.0);
    left[0] = 1.0;
    RunBlocks(delay, left, right);
    EXPECT_NEAR(left[11000], 0.5 * delay.OutWetLeft, 1e-12);
    EXPECT_NEAR(left[22000], 0.25 * delay.OutWetLeft, 1e-12);
    EXPECT_NEAR(left[10999], 0.0, 1e-12);
    EXPECT_NEAR(left[11001], 0.0, 1e-12);
}

TEST_F(DelaySectionTest, CrossFeedCarriesEachLeftEchoToTheRight) {
    delay.SetLengthLeft(250);
    delay.SetLengthRight(100);
    delay.SetFeedbackLeft(0.5);
    delay.SetFeedbackRight(0);
    delay.SetLeftToRight(1);
    std::vector<double> left(44 * 800, 0.0), right(left.size(), 0.0);
    left[0] = 1.0;
    RunBlocks(delay, left, right);
    // What enters the left line at w comes out on the left at w + 11000 and on the right, through
    // the cross-feed, at w + 4400; the right line feeds nothing back.
    for (size_t written : {0, 11000, 22000}) {
        EXPECT_NEAR(right[written + 4400], left[written + 11000], 1e-12) << written;
        EXPECT_GT(std::abs(right[written + 4400]), 0.01) << written;
        EXPECT_NEAR(right[written + 8800], 0.0, 1e-12) << written;
    }
}

// Full feedback both ways round, with full cross-feed, would gain twice what the lines hold:
// the loop is held at unity, so the lines stay inside their limit while noise comes, and what an
// impulse leaves in them does not grow.
TEST_F(DelaySectionTest, FullFeedbackAndCrossFeedHoldTheLoopAtUnity) {
    delay.SetFeedbackLeft(50);
    EXPECT_EQ(delay.FeedbackLeft, 1.0);
    delay.SetFeedbackRight(50);
    delay.SetLeftToRight(1);
    delay.SetRightToLeft(1);
    delay.SetLengthLeft(20);
    delay.SetLengthRight(30);
    EXPECT_LE(LoudestOverNoise(delay, 5), TZulkDelay::kLineLimit * 0.5);
    // An impulse into empty lines: above unity it would double round after round up to the limit.
    delay.ClearBuffers();
    std::vector<double> left(44 * 2000, 0.0), right(left.size(), 0.0);
    left[0] = 1.0;
    RunBlocks(delay, left, right);
    auto rms = [&](std::size_t From, std::size_t To) {
        double sum = 0;
        for (std::size_t k = From; k < To; ++k) {
            sum += left[k] * left[k] + right[k] * right[k];
        }
        return std::sqrt(sum / static_cast<double>(2 * (To - From)));
    };
    const std::size_t quarter = left.size() / 4;
    EXPECT_LE(rms(3 * quarter, 4 * quarter), 1.01 * rms(0, quarter));
}

// A filter past the edge of self-oscillation has no finite small-signal gain, but its own
// saturation holds it: the tanh output of the 303 types (45, 49) within 1, the held feedback of
// the Moog ladder (44) and the tanh feedback of type 8 at about full scale. The loop keeps its
// feedback: a burst echoes round after round, and the echoes settle where the filter's ringing
// holds them instead of growing.
TEST_F(DelaySectionTest, EchoesGoOnThroughASelfOscillatingFilterThatSaturationHolds) {
    struct TCase {
        int Type;
        double Cutoff;
    };
    const TCase cases[] = {{45, 1857}, {49, 1857}, {44, 300}, {8, 1500}};
    constexpr std::size_t kRound = 11000; // the line's 250 ms
    for (const TCase& c : cases) {
        delay.ClearBuffers();
        delay.SetLengthLeft(250);
        delay.SetFeedbackLeft(0.5);
        delay.SetFilter1Power(true);
        delay.Filter1.SetFilterType(c.Type);
        delay.Filter1.Filter->SetCutoff(c.Cutoff);
        delay.Filter1.Filter->SetResonance(0.999);
        ASSERT_TRUE(std::isinf(delay.Filter1.PeakGain())) << c.Type;
        std::vector<double> left(20 * kRound, 0.0), right(left.size(), 0.0);
        RandomGenerator noise(5);
        for (std::size_t k = 0; k < 441; ++k) {
            left[k] = noise.NextDouble() * 2 - 1;
        }
        RunBlocks(delay, left, right);
        auto rms = [&](std::size_t From) {
            double sum = 0;
            for (std::size_t k = From; k < From + 4400; ++k) {
                sum += left[k] * left[k];
            }
            return std::sqrt(sum / 4400);
        };
        EXPECT_LT(rms(4400), 1e-9) << c.Type;
        for (const std::size_t echo : {kRound, 2 * kRound, 3 * kRound}) {
            EXPECT_GT(rms(echo), 0.01) << c.Type << " echo at " << echo;
        }
        auto loudest = [&](std::size_t From, std::size_t To) {
            double peak = 0;
            for (std::size_t k = From; k < To; ++k) {
                peak = std::max(peak, std::abs(left[k]));
            }
            return peak;
        };
        EXPECT_LE(loudest(19 * kRound, 20 * kRound), 1.01 * loudest(kRound, 10 * kRound)) << c.Type;
    }
}

// Without cross-feed the right line takes nothing from the left: a resonant left filter holds
// the left loop down and leaves the right echoes as they are without it, to the bit.
TEST_F(DelaySectionTest, AResonantLeftFilterLeavesTheRightEchoesAsSet) {
    auto right = [this](bool Resonant) {
        TZulkDelay section;
        section.SetContext(&context);
        section.SetTempoSync(false);
        section.SetLengthLeft(20);
        section.SetLengthRight(30);
        section.SetFeedbackLeft(0.9f);
        section.SetFeedbackRight(0.9f);
        section.SetFilter1Power(Resonant);
        section.Filter1.SetFilterType(26);
        section.Filter1.Filter->SetCutoff(300);
        section.Filter1.Filter->SetResonance(1.0);
        RandomGenerator noise(7);
        std::vector<double> left(44 * 1000, 0.0), right(left.size(), 0.0);
        for (std::size_t k = 0; k < 4400; ++k) {
            left[k] = noise.NextDouble() * 2 - 1;
            right[k] = noise.NextDouble() * 2 - 1;
        }
        RunBlocks(section, left, right);
        return right;
    };
    const std::vector<double> plain = right(false);
    double late = 0;
    for (std::size_t k = 44 * 900; k < plain.size(); ++k) {
        late = std::max(late, std::abs(plain[k]));
    }
    ASSERT_GT(late, 1e-3) << "the right line still repeats";
    EXPECT_EQ(right(true), plain);
}

// A modulation moves the filter's cutoff every block: the loop stays held at every cutoff it
// passes. Each filter is resonant short of ringing by itself, its peak well above what the
// feedback of 0.95 leaves room for: held, the echoes of a burst only fall and die away; not
// held, they grow.
TEST_F(DelaySectionTest, ATailThroughAFilterWhoseCutoffMovesEveryBlockDiesAway) {
    struct TCase {
        int Type;
        double Resonance;
    };
    const TCase cases[] = {{7, 0.9}, {9, 0.9}, {10, 0.9}, {44, 0.94}, {45, 0.5}};
    constexpr std::size_t kBlocks = 4000;
    const auto frames = static_cast<std::size_t>(context.MsLength);
    for (const TCase& c : cases) {
        TZulkDelay section;
        section.SetContext(&context);
        section.SetTempoSync(false);
        section.SetLengthLeft(10);
        section.SetFeedbackLeft(0.95f);
        section.SetFilter1Power(true);
        section.Filter1.SetFilterType(c.Type);
        section.Filter1.Filter->SetResonance(c.Resonance);
        section.Filter1.Filter->SetBandwidth(0.6);
        // The largest gain the filter reaches, searched on a copy: the loop's own filter is asked
        // only by the loop.
        auto probe = CreateFilterOfType(c.Type);
        probe->SetContext(&context);
        probe->SetResonance(c.Resonance);
        probe->SetBandwidth(0.6);
        RandomGenerator noise(3);
        std::vector<double> left(frames), right(frames);
        std::vector<double> loudness(kBlocks);
        double peak = 0;
        for (std::size_t block = 0; block < kBlocks; ++block) {
            // From 500 Hz to 8 kHz and back every 0.7 s.
            const double sweep = std::sin(2 * std::numbers::pi * static_cast<double>(block) / 700);
            const double cutoff = 2000 * std::exp2(2 * sweep);
            section.Filter1.Filter->SetCutoff(cutoff);
            if (block % 10 == 0) {
                probe->SetCutoff(cutoff);
                peak = std::max(peak, probe->PeakGain());
            }
            for (std::size_t i = 0; i < frames; ++i) {
                left[i] = block < 100 ? noise.NextDouble() * 2 - 1 : 0.0;
                right[i] = 0.0;
            }
            section.ProcessStereo(left.data(), right.data());
            for (const double sample : left) {
                ASSERT_TRUE(std::isfinite(sample)) << c.Type << " block " << block;
                loudness[block] += sample * sample;
            }
        }
        ASSERT_GT(0.95 * peak, 1.5) << c.Type << ": the filter lifts the loop past unity";
        auto rms = [&](std::size_t From, std::size_t To) {
            return std::sqrt(std::accumulate(&loudness[From], &loudness[To], 0.0) /
                             static_cast<double>(To - From));
        };
        double loudest = 0;
        for (std::size_t from = 200; from < kBlocks; from += 100) {
            loudest = std::max(loudest, rms(from, from + 100));
        }
        EXPECT_LE(loudest, rms(100, 200)) << c.Type << ": the echoes grow";
        EXPECT_LT(rms(3500, 4000), 1e-6 * rms(100, 200)) << c.Type << ": the tail dies away";
    }
}

TEST_F(DelaySectionTest, LengthsStayInsideTheLines) {
    delay.SetLengthLeft(5000);
    EXPECT_EQ(delay.LineLenLeft, 4100 * 44 - 1);
    EXPECT_EQ(delay.LongestDelayMs, 4099);
    delay.SetLengthRight(0);
    EXPECT_EQ(delay.LineLenRight, 1);
    delay.SetTempoSync(true);
    delay.SetTempo(120);
    delay.SetLengthLeft(90);
    EXPECT_NEAR(delay.LineLenLeft, 90 * 44 * 500.0 / 120, 1.0) << "90 ticks at 120 beats per minute";
}

} // namespace
