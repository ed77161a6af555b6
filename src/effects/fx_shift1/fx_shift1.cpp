/*
 * Delays one stereo channel against the other and mixes the result with the direct signal.
 * ParameterChanged turns the two knobs into a pair of delays in samples, at least one of which is
 * zero. ProcessSamples writes each frame to both lines, reads them back through Behind and only
 * then advances the write position they share.
 */
#include "effects/fx_shift1/fx_shift1.h"

#include "effects/effect_family.h"
#include "effects/unit_hints.h"
#include "platform/rounding.h"

namespace FXShift1 {

namespace {

using U = TSynthCardEffect;
// One millisecond more than the longest delay: Shift 0 at full Amt asks for 64 ms, while Shift 127
// asks for 63.
constexpr uint32_t kLineMs = 65;
constexpr int32_t kCentre = 64;

constexpr TUnitParam kParams[] = {
    {U::kWet, "Wet Out", 46, 0, 200, 65, 0, kWetHint, kKnob, kUnitPanel, 36, 8, "Wet", 0},
    {U::kDry, "Dry Out", 46, 0, 200, 65, 0, kDryHint, kKnob, kUnitPanel, 36, 56, "Dry", 0},
    {U::kShift, "Shift", 30, 0, 127, 64, 0, "Shift time", kKnob, kUnitPanel, 36, 104, "Shift", 0},
    {U::kAmount, "Amt", 59, 1, 100, 100, 0, "To get really small phase shifts", kKnob, kUnitPanel, 36, 152,
     "Amt", 0},
};

// The channel's sample Delay frames behind the write position, which was just written.
double Behind(const std::vector<double>& Line, uint32_t WritePos, int64_t Delay) {
    // The position is wrapped just once, so Delay must lie between 0 and the line's size less one.
    // A Delay of 0 returns the newest sample.
    int64_t pos = static_cast<int64_t>(WritePos) - Delay;
    if (pos < 0) {
        pos += static_cast<int64_t>(Line.size());
    }
    return Line[static_cast<std::size_t>(pos)];
}

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXShift1"));
    SetLevelParams(kDry, kWet);
    LengthMultiple = kLineMs;
    WantedSize = static_cast<uint32_t>(Context->SamplesPerMs) * kLineMs;
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

std::vector<TUnitPanel> TSynthCardEffect::EditorPanels() const {
    return {UnitPanel("Shift", 80)};
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TSynthCardDelay::ParameterChanged(Index);
    switch (Index) {
    case kShift:
    // Either knob recomputes both delays. Shift 32 with Amt 50 gives 32 x 0.5 = 16 ms on the left,
    // which is 768 samples at 48 per millisecond.
    case kAmount: {
        Amount = GetParamFloat(kAmount) * 0.01;
        const double shift = GetParamFloat(kShift);
        const double ms = Context->SamplesPerMs;
        if (shift <= kCentre) {
            RightDelay = 0;
            LeftDelay = RoundToInt3(ms * (kCentre - shift) * Amount);
        } else {
            LeftDelay = 0;
            RightDelay = RoundToInt3(Amount * (shift - kCentre) * ms);
        }
        break;
    }
    default:
        break;
    }
}

void TSynthCardEffect::ProcessSamples() {
    UpdateBuffers();
    Processed = true;
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const int32_t frames = Context->BlockLength;
    for (int32_t i = 0; i < frames; ++i) {
        const double inL = in[2 * i];
        const double inR = in[2 * i + 1];
        // Written before the reads, so an undelayed channel gets its current input, scaled by Dry
        // + Wet.
        LeftLine[WritePos] = inL;
        RightLine[WritePos] = inR;
        out[2 * i] = inL * Dry + Behind(LeftLine, WritePos, LeftDelay) * Wet;
        out[2 * i + 1] = inR * Dry + Behind(RightLine, WritePos, RightDelay) * Wet;
        AdvanceWritePos();
    }
    IsSilent(out);
}

} // namespace FXShift1

TDSPPLuginX* const* CreateFXShift1() {
    return (new FXShift1::TSynthCardEffect())->GetPluginHandle();
}
