/*
 * Runs the signal round one ring per channel, where the cell about to be overwritten is first
 * heard as the wet output and then mixed back into the loop. ParameterChanged keeps the tap count,
 * the tap offsets and the filter settings, and ProcessSamples reads them for a whole block. Both
 * channels share the write position and the tap distances, while their sums and filter calls stay
 * separate. The filter pair works from the unit's context, so it is handed over at construction
 * and again whenever the context changes.
 */
#include "effects/fx_reverb/fx_reverb.h"

#include "effects/effect_family.h"
#include "effects/unit_hints.h"

#include <algorithm>

namespace FXReverb {

namespace {

using U = TSynthCardEffect;
constexpr const char* kTapHint = "Offset from delay position for tap";
constexpr int32_t kTapTop = 108;
// What the taps add to the cell under the write position: 1/92 of their sum.
constexpr double kTapShare = 0.01086956521739;

// The upper limit of Taps has to stay within kMaxTaps, because ProcessSamples indexes TapOffset
// and its own array by the tap count without a check.
constexpr TUnitParam kParams[] = {
    {U::kUnit, "Unit", 16, 0, 1, 1, 0, kLengthUnitHint, kChoiceField, kUnitPanel, 4, 70, "Unit", 0x24},
    {U::kLength, "Len", 8, 1, 2048, 90, 0, "Length in milliseconds or ticks, depending on length unit.",
     kKnob, kUnitPanel, 36, 8, "Len", 0},
    {U::kFeedback, "Feedback", 60, -127, 127, 64, 0, kFeedbackHint, kKnob, kUnitPanel, 36, 52, "Fbk", 0},
    {U::kDry, "Dry Out", 46, 0, 200, 35, 0, kDryHint, kKnob, kUnitPanel, 36, 140, "Dry", 0},
    {U::kWet, "Wet Out", 46, 0, 200, 65, 0, kWetHint, kKnob, kUnitPanel, 36, 96, "Wet", 0},
    {U::kFilterOn, "Filter On", 11, 0, 1, 1, 0, "Filter On/Off", kChoiceField, U::kFilterPanel, 24, 66,
     "Filter Power", 0x22},
    {U::kFilterType, "Filter Type", 39, 0, 50, 0, 0, "Filter type", kChoiceField, U::kFilterPanel, 48, 66,
     "Filter Type", 0x22},
    {U::kCutoff, "Cutoff", 8, 10, 16384, 4096, 0, kCutoffHint, kKnob, U::kFilterPanel, 26, 144, "C", 0},
    {U::kQ, "Q", 59, 1, 1000, 1, 0, kQHint, kKnob, U::kFilterPanel, 26, 190, "Q", 0},
    {U::kBandwidth, "Bandwidth", 59, 1, 1000, 1, 0, kBandwidthHint, kKnob, U::kFilterPanel, 26, 236, "B", 0},
    {U::kTaps, "Taps", 8, 0, 7, 4, 0, "Number of taps into the delay line", kKnob, kUnitPanel, kTapTop, 30,
     "Taps", 0},
    {U::kPos1, "Pos1", 8, 1, 256, 5, 0, kTapHint, kKnob, kUnitPanel, kTapTop, 76, "Pos1", 0},
    {U::kPos1 + 1, "Pos2", 8, 1, 256, 10, 0, kTapHint, kKnob, kUnitPanel, kTapTop, 122, "Pos2", 0},
    {U::kPos1 + 2, "Pos3", 8, 1, 256, 20, 0, kTapHint, kKnob, kUnitPanel, kTapTop, 168, "Pos3", 0},
    {U::kPos1 + 3, "Pos4", 8, 1, 256, 40, 0, kTapHint, kKnob, kUnitPanel, kTapTop, 214, "Pos4", 0},
    {U::kPos1 + 4, "Pos5", 8, 1, 256, 80, 0, kTapHint, kKnob, kUnitPanel, kTapTop, 260, "Pos5", 0},
    {U::kPos1 + 5, "Pos6", 8, 1, 256, 161, 0, kTapHint, kKnob, kUnitPanel, kTapTop, 306, "Pos6", 0},
    {U::kPos1 + 6, "Pos7", 8, 1, 256, 254, 0, kTapHint, kKnob, kUnitPanel, kTapTop, 352, "Pos7", 0},
};

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXReverb"));
    SetLevelParams(kDry, kWet, kFeedback);
    SetLengthParams(kUnit, kLength);
    Filters.SetContext(Context);
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

void TSynthCardEffect::ContextChanged() {
    TSynthcardReverb::ContextChanged();
    Filters.SetContext(Context);
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TSynthcardReverb::ParameterChanged(Index);
    // The base class handles the index first. A true result ends the work here, so the tap tests
    // below see just the indexes the filter did not take.
    if (Filters.ApplyFeedbackFilter(Index, kFilterOn, GetParamFloat(Index), FilterOn)) {
        return;
    }
    if (Index == kTaps) {
        // With 0 taps both sums stay 0 and each line is a plain feedback delay.
        TapCount = GetParamInt(Index);
    } else if (Index >= kPos1 && Index < kParamCount) {
        // The index of a Pos parameter less kPos1 is its tap: kPos1 + 2 sets TapOffset[2].
        TapOffset[static_cast<std::size_t>(Index - kPos1)] = static_cast<uint32_t>(GetParamInt(Index));
    }
}

void TSynthCardEffect::ProcessSamples() {
    // Has to come before LineSize and the line pointers are read, so that a change it makes to the
    // lines cannot leave the values below stale.
    UpdateBuffers();
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const int32_t frames = Context->BlockLength;
    // An offset longer than the line wraps round it as often as it needs.
    std::array<uint32_t, kMaxTaps> behind{};
    for (int32_t k = 0; k < TapCount; ++k) {
        // An offset of 250 on a line of 100 cells becomes 50, and an offset of 200 becomes 0,
        // which reads the cell under the write position itself. The line must not be empty, since
        // this divides by its size.
        behind[static_cast<std::size_t>(k)] = TapOffset[static_cast<std::size_t>(k)] % LineSize;
    }
    double* left = LeftLine.data();
    double* right = RightLine.data();
    for (int32_t i = 0; i < frames; ++i) {
        const uint32_t p = WritePos;
        double sumL = 0.0;
        double sumR = 0.0;
        for (int32_t k = 0; k < TapCount; ++k) {
            const uint32_t back = behind[static_cast<std::size_t>(k)];
            // The positions are unsigned, so a plain p - back would underflow near the start of
            // the ring. With p at 3, back at 10 and 100 cells the index is 93. One added LineSize
            // is enough because back is already smaller than it.
            const uint32_t idx = p >= back ? p - back : p + LineSize - back;
            sumL += left[idx];
            sumR += right[idx];
        }
        const double inL = in[2 * i];
        const double inR = in[2 * i + 1];
        // The cell is read before it is overwritten further down, so the wet signal is what an
        // earlier pass left there, without this frame's input.
        out[2 * i] = left[p] * Wet + inL * Dry;
        out[2 * i + 1] = right[p] * Wet + inR * Dry;
        // For a steady level, four taps add 4/92, about 0.043, to the cell's own 1, so the loop
        // gain is about 1.043 times Feedback before the filter. The input is scaled by Feedback
        // too, so at 0 nothing enters the line.
        double l = (inL * 0.5 + left[p] + sumL * kTapShare) * Feedback;
        double r = (inR * 0.5 + right[p] + sumR * kTapShare) * Feedback;
        if (FilterOn) {
            l = Filters.Left(l);
            r = Filters.Right(r);
        }
        // Seven taps at full feedback, or a resonant filter, make the loop run away: it stays bounded.
        left[p] = std::clamp(l, -kLineLimit, kLineLimit);
        right[p] = std::clamp(r, -kLineLimit, kLineLimit);
        // Moves on once both channels have stored their cell, as they share this position.
        AdvanceWritePos();
    }
    Processed = true;
}

} // namespace FXReverb

TDSPPLuginX* const* CreateFXReverb() {
    return (new FXReverb::TSynthCardEffect())->GetPluginHandle();
}
