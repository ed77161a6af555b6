/*
 * Runs a stereo echo in which three delay lines per channel are mixed, fed back and written over
 * themselves. Parameter changes set the scales, feedbacks and filter, and UpdateLoop turns these
 * into one damping factor per channel. A new length only waits as a pending request until
 * UpdateBuffers, called at the head of each block, swaps in new lines or keeps the old ones when
 * memory runs out. ProcessSamples then relies on every position lying below its line's length.
 */
#include "effects/fx_echodelay1/fx_echodelay1.h"

#include "base/message_boxes.h"
#include "dsp/loop_gain.h"
#include "effects/effect_family.h"
#include "effects/unit_hints.h"
#include "engine/postback.h"
#include "platform/rounding.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <utility>

namespace FXEchoDelay1 {

namespace {

using U = TSynthCardEffect;

constexpr TUnitParam kOwnParams[] = {
    {U::kScale2, "Scale2", 46, 10, 1000, 200, 0, "Length factor for delay2", kKnob, kUnitPanel, 102, 8,
     "Scale2", 0},
    {U::kScale3, "Scale3", 46, 10, 1000, 400, 0, "Length factor for delay3", kKnob, kUnitPanel, 102, 52,
     "Scale3", 0},
    {U::kFeedback, "Feedback", 60, -127, 127, 64, 0, kFeedbackHint, kKnob, kUnitPanel, 36, 52, "Fbk", 0},
    {U::kFeedback2, "Fbk2", 60, -127, 127, 64, 0, kFeedbackHint, kKnob, kUnitPanel, 102, 96, "Fbk2", 0},
    {U::kFeedback3, "Fbk3", 60, -127, 127, 64, 0, kFeedbackHint, kKnob, kUnitPanel, 102, 140, "Fbk3", 0},
};
constexpr auto kParams = JoinRows(JoinRows(DelayLengthRows(U::kDry, 60, true), std::to_array(kOwnParams)),
                                  FeedbackFilterRows(U::kFilter, U::kFilterPanel));

// What each line of a channel takes from the three lines' values per unit of its feedback (row:
// the line written, column: the line read), as the block's steps work out.
constexpr TLoopGains kLeftLoop{{{-0.75, 0.5, -0.5}, {0, -0.25, -0.25}, {1, -0.5, 0.5}}};
// These rows restate r1, r2 and -r3 of ProcessSamples: with ar = 1 and the others 0, r3 is 0, r2
// is 0.5 and r1 is 0.25, which is the first column. A change to the mix there has to be repeated
// here, or the loop factors describe another loop.
constexpr TLoopGains kRightLoop{{{0.25, -0.5, 0.5}, {0.5, -0.25, -0.25}, {0, 0.5, -0.5}}};

// A row belongs to the line written, so it takes that line's feedback alone. The work is done on a
// copy because the tables are shared constants.
TLoopGains WithFeedbacks(const TLoopGains& Loop, const std::array<double, 3>& Feedbacks) {
    TLoopGains gains = Loop;
    for (std::size_t row = 0; row < 3; ++row) {
        for (double& gain : gains[row]) {
            gain *= Feedbacks[row];
        }
    }
    return gains;
}

double Bounded(double Value) {
    return std::clamp(Value, -U::kLineLimit, U::kLineLimit);
}

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXEchoDelay1"));
    SetLevelParams(kDry, kWet, kFeedback);
    SetLengthParams(kUnit, kLength);
    Filters.SetContext(Context);
}

TSynthCardEffect::~TSynthCardEffect() {
    // A posted refusal carries a pointer to this object, so one still waiting has to be withdrawn
    // before the object goes.
    CancelPostbacks(PostbackMethod<TSynthCardEffect, &TSynthCardEffect::LinesRefused>(this));
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

std::vector<TUnitPanel> TSynthCardEffect::EditorPanels() const {
    return {UnitPanel("EchoDelay", 182), SidePanel("Feedback Filter", 8)};
}

void TSynthCardEffect::ContextChanged() {
    TSynthCardDelay::ContextChanged();
    Filters.SetContext(Context);
    // Comes last because the filter's loop gain is read from filters that must already have the
    // new context.
    UpdateLoop();
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TSynthCardDelay::ParameterChanged(Index);
    const float value = GetParamFloat(Index);
    switch (Index) {
    case kScale2:
    case kScale3:
        UpdateLength();
        break;
    case kFeedback2:
        Feedback2 = FeedbackFactor(value);
        break;
    case kFeedback3:
        Feedback3 = FeedbackFactor(value);
        break;
    default:
        Filters.ApplyFeedbackFilter(Index, kFilter, value, FilterOn);
        break;
    }
    // Runs after the switch, so that the factors are worked out from the new value; Feedback
    // itself has no case above, as it is left to the base call.
    if (Index == kFeedback || Index == kFeedback2 || Index == kFeedback3 ||
        (Index >= kFilter && Index <= kBandwidth)) {
        UpdateLoop();
    }
}

void TSynthCardEffect::UpdateLoop() {
    const std::array<double, 3> feedbacks{Feedback, Feedback2, Feedback3};
    auto factor = [this, &feedbacks](const TLoopGains& Loop, const TDSPMultiFilter& Filter) {
        TLoopGains gains = WithFeedbacks(Loop, feedbacks);
        // Taken before the first row is multiplied below, as the scale needs the loop's gain both
        // with and without the filter. With the filter off the two are equal.
        const double unfiltered = LoopGain(gains);
        // Line 1 takes its row through the filter.
        const double filter = FilterOn ? Filter.LoopGain() : 1.0;
        for (double& gain : gains[0]) {
            gain *= filter;
        }
        return HeldLoopScale(LoopGain(gains), unfiltered);
    };
    LoopFactorLeft = factor(kLeftLoop, Filters.LeftFilter);
    LoopFactorRight = factor(kRightLoop, Filters.RightFilter);
}

void TSynthCardEffect::UpdateLength() {
    Scale2 = GetParamFloat(kScale2) * 0.01f;
    Scale3 = GetParamFloat(kScale3) * 0.01f;
    TSynthCardDelay::UpdateLength();
}

void TSynthCardEffect::UpdateBuffers() {
    if (!ResizePending) {
        return;
    }
    // Cleared before the memory is asked for, so a refused length is not tried again, and not
    // reported again, at every block.
    ResizePending = false;
    // A scaled line shorter than half a sample (a tenth of a few milliseconds at a low rate) still
    // keeps one sample, so that processing has something to read.
    const uint32_t first = std::max<uint32_t>(WantedSize, 1);
    // With 1000 samples wanted and scales of 2 and 4 the lines get 1000, 2000 and 4000.
    const std::array<uint32_t, kLines> wanted{first,
                                              static_cast<uint32_t>(std::max(RoundToInt(first * Scale2), 1)),
                                              static_cast<uint32_t>(std::max(RoundToInt(first * Scale3), 1))};
    // Every new line is made before any is taken, so that a failure leaves all as they were.
    std::array<TZeroedLine, kLines> left;
    std::array<TZeroedLine, kLines> right;
    try {
        for (std::size_t k = 0; k < kLines; ++k) {
            // A line that keeps its length is not remade, so its echoes carry on while another
            // line is resized.
            if (wanted[k] != Length[k]) {
                left[k] = TZeroedLine(wanted[k]);
                right[k] = TZeroedLine(wanted[k]);
            }
        }
    } catch (const std::bad_alloc&) {
        // Counts just the lines that were to be replaced, in both channels: one of 65536 samples
        // adds 2 * 8 * 65536 bytes, which is 1 MB. The sum is a double, so large lengths cannot
        // overflow it.
        double bytes = 0;
        for (std::size_t k = 0; k < kLines; ++k) {
            if (wanted[k] != Length[k]) {
                bytes += 2.0 * sizeof(double) * wanted[k];
            }
        }
        PostbackCall(0, nullptr, PostbackMethod<TSynthCardEffect, &TSynthCardEffect::LinesRefused>(this),
                     static_cast<float>(bytes / (1024 * 1024)), 0);
        return;
    }
    for (std::size_t k = 0; k < kLines; ++k) {
        // A position past the end of a shortened line restarts at 0. ProcessSamples subtracts it
        // from the length as unsigned numbers, so one equal to the length would give runs of 0
        // that never finish the block, and a larger one would wrap to a huge run.
        if (Pos[k] >= wanted[k]) {
            Pos[k] = 0;
        }
        if (wanted[k] != Length[k]) {
            Length[k] = wanted[k];
            Left[k] = std::move(left[k]);
            Right[k] = std::move(right[k]);
            BuffersChanged = true;
        }
    }
}

void TSynthCardEffect::LinesRefused(const TPostbackRecord& Record) {
    ShowError("Not enough memory for the delay lines of " + PluginName + " at this length (" +
              std::to_string(std::lround(Record.Value)) + " MB). The delay keeps its previous length.");
}

void TSynthCardEffect::ProcessSamples() {
    // Must come before the line pointers are taken, since it can replace the storage they point
    // into.
    UpdateBuffers();
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const auto frames = static_cast<uint32_t>(Context->BlockLength);
    // The three lengths are set together and are at least 1 each, so looking at the first is
    // enough.
    if (Length[0] == 0) {
        // No lines could be had yet: empty lines give the dry signal alone.
        for (uint32_t i = 0; i < 2 * frames; ++i) {
            out[i] = in[i] * Dry;
        }
        Processed = true;
        return;
    }
    // All three feedbacks of a channel share one factor, so damping the loop keeps their
    // proportions.
    const double feedback1L = Feedback * LoopFactorLeft, feedback1R = Feedback * LoopFactorRight;
    const double feedback2L = Feedback2 * LoopFactorLeft, feedback2R = Feedback2 * LoopFactorRight;
    const double feedback3L = Feedback3 * LoopFactorLeft, feedback3R = Feedback3 * LoopFactorRight;
    // The block goes in runs in which no line reaches its end, so positions wrap once a run.
    for (uint32_t done = 0; done < frames;) {
        uint32_t run = frames - done;
        std::array<double*, kLines> left{};
        std::array<double*, kLines> right{};
        for (std::size_t k = 0; k < kLines; ++k) {
            // Taking the minimum over all lines lets one inner loop serve them without a wrap
            // test. With 256 frames to go and a line of 1000 at position 900, this run is 100
            // frames and the rest follows in later runs.
            run = std::min(run, Length[k] - Pos[k]);
            left[k] = Left[k].data() + Pos[k];
            right[k] = Right[k].data() + Pos[k];
        }
        for (uint32_t n = 0; n < run; ++n) {
            const std::size_t i = 2 * (done + n);
            const double inL = in[i];
            const double inR = in[i + 1];

            // Each slot is read before it is overwritten further down, so it holds what was
            // written one full line length ago.
            const double a = left[0][n];
            const double b = left[1][n];
            const double c = left[2][n];
            out[i] = (a + b + c) * Wet + inL * Dry;
            double l2 = a - b;
            // Works out to -a + b/2 - c/2. With a = 1 and the others 0, l2 starts at 1, l3 becomes
            // -1, l2 then 0 and l1 -0.75; l3 is stored negated, which gives the first column of
            // kLeftLoop: -0.75, 0, 1.
            const double l3 = (l2 + c + a) * -0.5f;
            l2 = (l2 + l3) * 0.5f;
            double l1 = l3 + inL + a * 0.25f;

            const double ar = right[0][n];
            const double br = right[1][n];
            const double cr = right[2][n];
            out[i + 1] = (ar + br + cr) * Wet + inR * Dry;
            double r2 = ar - br;
            const double r3 = (r2 + cr - ar) * 0.5f;
            r2 = (r2 - r3) * 0.5f;
            // The right input enters with its sign turned, while the left one is added.
            double r1 = r3 - inR + ar * 0.25f;

            l1 *= feedback1L;
            r1 *= feedback1R;
            if (FilterOn) {
                l1 = Filters.Left(l1);
                r1 = Filters.Right(r1);
            }
            // The limit applies to what is stored, not to the output: the sum of three lines times
            // Wet can exceed it.
            left[0][n] = Bounded(l1);
            right[0][n] = Bounded(r1);
            left[1][n] = Bounded(l2 * feedback2L);
            right[1][n] = Bounded(r2 * feedback2R);
            left[2][n] = Bounded(-(l3 * feedback3L));
            right[2][n] = Bounded(-(r3 * feedback3R));
        }
        done += run;
        for (std::size_t k = 0; k < kLines; ++k) {
            Pos[k] += run;
            // Equality is enough, as the run was never longer than what was left of the line.
            if (Pos[k] == Length[k]) {
                Pos[k] = 0;
            }
        }
    }
    Processed = true;
}

} // namespace FXEchoDelay1

TDSPPLuginX* const* CreateFXEchoDelay1() {
    return (new FXEchoDelay1::TSynthCardEffect())->GetPluginHandle();
}
