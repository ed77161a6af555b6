/*
 * Checks the stereo section base class and two sections built on it: the gains derived from pan,
 * mix and amounts, the limits of the setters, and whether interleaved frames give the same output
 * as separate buffers. The gain tests call setters and read the resulting fields without running
 * any audio. The processing tests make identical sections, set the interleaved flag and the
 * context before the first block, feed them the same frames by different routes and compare the
 * results exactly. Sections keep state from block to block, so the compared ones are separate
 * objects that see the same blocks in the same order.
 */
#include "platform/random.h"
#include "section_fixture.h"
#include "universalfx/chorus_section.h"
#include "universalfx/phaser_section.h"
#include "universalfx/stereo_effect.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A section whose output depends on earlier frames and on the other channel: the left output is
// the right input of the previous frame, the right output the left input plus a quarter of it.
class CrossDelaySection : public TDSPStereoEffect {
public:
    // Both inputs are copied before either buffer is written, because the right output needs the
    // left input that left[i] is about to lose. From a fresh section the frames (1, 2) and (3, 4)
    // give 0 and 2 on the left, 1.5 and 4 on the right.
    void ProcessStereo(double* left, double* right) override {
        for (int32_t i = 0; i < Context->MsLength; ++i) {
            const double l = left[i], r = right[i];
            left[i] = previousRight;
            right[i] = l + 0.25 * r;
            previousRight = r;
        }
    }
    // Lives across blocks: the first left output of a block is the last right input of the block
    // before.
    double previousRight = 0.0;
};

using StereoEffectTest = SectionTest;

TEST_F(StereoEffectTest, DefaultGains) {
    TDSPStereoEffect section;
    section.SetContext(&context);
    // The default wet part leans to the right, 0.192 to 0.288 or 2 to 3, while the dry part is
    // equal on both sides.
    EXPECT_NEAR(section.OutWetLeft, 0.192, 1e-12);
    EXPECT_NEAR(section.OutWetRight, 0.288, 1e-12);
    EXPECT_NEAR(section.OutDryLeft, 0.6, 1e-12);
    EXPECT_NEAR(section.OutDryRight, 0.6, 1e-12);
    EXPECT_FALSE(section.DrySilent);
}

TEST_F(StereoEffectTest, PanMixAndWetGainSetTheOutputGains) {
    TDSPStereoEffect section;
    section.SetContext(&context);
    // Pan 1 puts the whole wet part on the left. A wet gain of 0.5 at full mix is expected as 1.0
    // there, so the end of the pan doubles it; full mix leaves no dry part, hence DrySilent.
    section.SetPan(1.0);
    section.SetMix(1.0);
    section.SetWetGain(0.5);
    EXPECT_DOUBLE_EQ(section.OutWetLeft, 1.0);
    EXPECT_DOUBLE_EQ(section.OutWetRight, 0.0);
    EXPECT_TRUE(section.DrySilent);

    // Pan and wet gain still hold from above, so half the mix halves the left wet gain from 1.0 to
    // 0.5 before the switch turns its sign.
    section.SetMix(0.5);
    section.SetInvertLeft(true);
    section.SetInvertRight(true);
    EXPECT_DOUBLE_EQ(section.OutWetLeft, -0.5) << "the invert switches negate the wet parts only";
    EXPECT_DOUBLE_EQ(section.OutDryLeft, 0.5);
    section.SetDryGain(0.0);
    EXPECT_TRUE(section.DrySilent) << "a dry gain of 0 silences the dry part at any mix";
}

TEST_F(StereoEffectTest, SettersLimitTheirValues) {
    TDSPStereoEffect section;
    // Gains are held to 32 either way, pan and mix to the range 0 to 1. One end is tried for each
    // setter, and no context has been set, so the setters have to work without one.
    section.SetWetGain(100);
    EXPECT_EQ(section.WetGain, 32.0);
    section.SetDryGain(-100);
    EXPECT_EQ(section.DryGain, -32.0);
    section.SetPan(-1);
    EXPECT_EQ(section.Pan, 0.0);
    section.SetMix(2);
    EXPECT_EQ(section.Mix, 1.0);
}

TEST_F(StereoEffectTest, TempoSetsTheTickLength) {
    TDSPStereoEffect section;
    EXPECT_EQ(section.MsPerTick, 5.0f) << "the tick is not computed before the tempo changes";
    section.SetTempo(60);
    // At tempo 60 a beat lasts 1000 ms, and 120 ticks make a beat, so a tick is about 8.33 ms.
    EXPECT_NEAR(section.MsPerTick, 1000.0 / 120, 1e-4);
    // A tempo of 0 has no finite beat length; the section answers with a tiny positive tick
    // instead.
    section.SetTempo(0);
    EXPECT_EQ(section.MsPerTick, 0.0001f);
}

TEST_F(StereoEffectTest, InputGainIsTheProductOfBothAmounts) {
    TDSPStereoEffect section;
    section.SetInputAmount(0.5);
    section.SetMasterInputAmount(3.0);
    EXPECT_DOUBLE_EQ(section.InputGain, 1.5);
}

TEST_F(StereoEffectTest, InterleavedInPlaceEqualsSeparateBuffers) {
    CrossDelaySection separate, inPlace;
    for (CrossDelaySection* s : {&separate, &inPlace}) {
        s->SetInterleavedIO(true);
        s->SetContext(&context);
    }
    std::vector<StereoFrame> source(44), dest(44), shared(44);
    // The channels are ramps of different slope, so swapped channels or shifted frames show up in
    // the comparison.
    for (int i = 0; i < 44; ++i)
        source[i] = {0.01 * i, -0.02 * i + 0.3};
    // The in-place call overwrites its input, so shared is filled from source before the first
    // block and again after each one.
    shared = source;
    for (int block = 0; block < 3; ++block) {
        separate.ProcessInterleaved(source.data(), dest.data());
        inPlace.ProcessInterleaved(shared.data(), shared.data());
        for (int i = 0; i < 44; ++i) {
            ASSERT_EQ(shared[i].Left, dest[i].Left) << block << " " << i;
            ASSERT_EQ(shared[i].Right, dest[i].Right) << block << " " << i;
        }
        shared = source;
    }
    // Three equal blocks ran, so the first left output is the last right input of the block
    // before: -0.02 * 43 + 0.3 = -0.56.
    EXPECT_EQ(dest[0].Left, source[43].Right) << "the section ran on the de-interleaved frames";
    // Frame 5 holds 0.05 and 0.2, so its right output is 0.05 + 0.25 * 0.2 = 0.1.
    EXPECT_EQ(dest[5].Right, source[5].Left + 0.25 * source[5].Right);
}

// The sections that step through interleaved frames themselves give, frame for frame, what
// they give on separate buffers: in place and from a source block, with feedback, cross-feed
// and a dry part (and without one), over blocks enough for the lines to wrap.
TEST_F(StereoEffectTest, SectionsSteppingFramesGiveWhatTheyGiveOnSeparateBuffers) {
    // Make is a factory because a case needs three sections with equal settings and fresh state.
    struct Case {
        const char* Name;
        std::function<std::unique_ptr<TDSPStereoEffect>()> Make;
    };
    // The dry gain is captured by value, so the returned factory stays valid after this call has
    // ended.
    const auto chorus = [](double dry) {
        return [dry] {
            auto c = std::make_unique<TZulkChorus>();
            c->SetLengthLeft(3);
            c->SetLengthRight(7);
            c->SetFeedbackLeft(0.6f);
            c->SetRightToLeft(-0.3f);
            c->SetDryGain(dry);
            return std::unique_ptr<TDSPStereoEffect>(std::move(c));
        };
    };
    const auto phaser = [](double dry) {
        return [dry] {
            // The two sides get different stage counts, and feedback and cross-feed are set on one
            // side, so a mix-up of left and right changes the output.
            auto p = std::make_unique<TZulkPhaser>();
            p->SetStagesLeft(6);
            p->SetStagesRight(4);
            p->SetFeedbackLeft(0.5f);
            p->SetLeftToRight(0.2f);
            p->SetShift(1.5f);
            p->SetDryGain(dry);
            return std::unique_ptr<TDSPStereoEffect>(std::move(p));
        };
    };
    const Case cases[] = {{"chorus", chorus(1.0)},
                          {"chorus without dry", chorus(0.0)},
                          {"phaser", phaser(1.0)},
                          {"phaser without dry", phaser(0.0)}};
    for (const Case& c : cases) {
        auto separate = c.Make(), inPlace = c.Make(), copied = c.Make();
        for (auto* s : {separate.get(), inPlace.get(), copied.get()}) {
            s->SetInterleavedIO(true);
            s->SetContext(&context);
        }
        RandomGenerator noise(11);
        std::vector<double> left(44), right(44);
        std::vector<StereoFrame> source(44), shared(44), dest(44);
        for (int block = 0; block < 200; ++block) {
            for (int i = 0; i < 44; ++i) {
                left[i] = noise.NextDouble() * 2 - 1;
                right[i] = noise.NextDouble() * 2 - 1;
                source[i] = shared[i] = {left[i], right[i]};
            }
            // ProcessStereo works in place: from here left and right hold the reference output,
            // and source keeps the unchanged input for the copying call below.
            separate->ProcessStereo(left.data(), right.data());
            inPlace->ProcessInterleaved(shared.data(), shared.data());
            copied->ProcessInterleaved(source.data(), dest.data());
            for (int i = 0; i < 44; ++i) {
                // Equality is exact, so both paths must do the same arithmetic in the same order;
                // a regrouped sum could fail here by its last bit.
                ASSERT_EQ(shared[i].Left, left[i]) << c.Name << " block " << block << " frame " << i;
                ASSERT_EQ(shared[i].Right, right[i]) << c.Name << " block " << block << " frame " << i;
                ASSERT_EQ(dest[i].Left, left[i]) << c.Name << " block " << block << " frame " << i;
                ASSERT_EQ(dest[i].Right, right[i]) << c.Name << " block " << block << " frame " << i;
            }
        }
    }
}

} // namespace
