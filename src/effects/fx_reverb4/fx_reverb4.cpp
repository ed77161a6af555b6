/*
 * Extends the swept tap reverb with four taps whose read positions swing behind moving base
 * positions, each with its own sine. ParameterChanged turns the knobs into a phase step and a
 * depth in samples, PlaceTaps sets the bases from the tap fractions, and ControlTick moves the
 * taps and then carries the bases forward. Bases and positions are indexes into a line of LineSize
 * cells, so each change to them is wrapped back into that range.
 */
#include "effects/fx_reverb4/fx_reverb4.h"

#include "effects/effect_family.h"
#include "platform/rounding.h"

namespace FXReverb4 {

namespace {

using U = TSCReverb3;
constexpr const char* kSpeedHint = "Offset modulation Speed";
constexpr const char* kAmountHint = "Delay offset modulation amount";
constexpr int32_t kMod = U::kModulationPanel;

constexpr TUnitParam kOwnParams[] = {
    {U::kModAmount, "ModAmt", 83, -1000, 1000, 0, 0, "Cutoff Modulation Amount", kKnob, kMod, 36, 222, "Mod+",
     0},
    {U::kModSpeed, "ModSpd", 59, 0, 212, 176, 0, "Cutoff Modulation Speed", kKnob, kMod, 36, 270, "Mod*", 0},
    {U::kOffset1, "Offset1", 59, 1, 999, 200, 1, kDryHint, kKnob, kMod, 36, 30, "Pos1", 0},
    {U::kOffset1 + 1, "Offset2", 59, 1, 999, 400, 1, kDryHint, kKnob, kMod, 36, 78, "Pos2", 0},
    {U::kOffset1 + 2, "Offset3", 59, 1, 999, 600, 1, kDryHint, kKnob, kMod, 36, 126, "Pos3", 0},
    {U::kOffset1 + 3, "Offset4", 59, 1, 999, 800, 1, kDryHint, kKnob, kMod, 36, 174, "Pos4", 0},
    {U::kTapSpeed1, "Pos1Spd", 59, 0, 212, 136, 0, kSpeedHint, kKnob, kMod, 98, 238, "Pos1Spd", 0},
    {U::kTapSpeed1 + 1, "Pos2Spd", 59, 0, 212, 126, 0, kSpeedHint, kKnob, kMod, 98, 290, "Pos2Spd", 0},
    {U::kTapSpeed1 + 2, "Pos3Spd", 59, 0, 212, 116, 0, kSpeedHint, kKnob, kMod, 98, 342, "Pos3Spd", 0},
    {U::kTapSpeed1 + 3, "Pos4Spd", 59, 0, 212, 106, 0, kSpeedHint, kKnob, kMod, 98, 394, "Pos4Spd", 0},
    {U::kTapAmount1, "Pos1Amt", 83, 0, 1000, 40, 0, kAmountHint, kKnob, kMod, 98, 30, "Pos1Amt", 0},
    {U::kTapAmount1 + 1, "Pos2Amt", 83, 0, 1000, 80, 0, kAmountHint, kKnob, kMod, 98, 82, "Pos2Amt", 0},
    {U::kTapAmount1 + 2, "Pos3Amt", 83, 0, 1000, 100, 0, kAmountHint, kKnob, kMod, 98, 134, "Pos3Amt", 0},
    {U::kTapAmount1 + 3, "Pos4Amt", 83, 0, 1000, 120, 0, kAmountHint, kKnob, kMod, 98, 186, "Pos4Amt", 0},
};
constexpr auto kParams =
    JoinRows(kOwnParams, JoinRows(TapReverbLevelRows("Len Unit", 53), SweptFilterRows(U::kFilterPanel, 34)));

// Index into a ring of Size, from any position.
int64_t Wrap(int64_t Pos, int64_t Size) {
    // The remainder keeps the sign of Pos, so Size is added and the remainder taken again: with a
    // Size of 10, -3 gives 7 and 12 gives 2.
    return (Pos % Size + Size) % Size;
}

} // namespace

// The class has the same name as the one in FXReverb3, and the namespace keeps the two apart.
TSCReverb3::TSCReverb3() : TSweptTapReverb(kTaps, kOffset1, kModAmount, 0.001) {
    ApplyIdentity(EffectUnit("FXReverb4"));
}

std::span<const TUnitParam> TSCReverb3::UnitParams() const {
    return kParams;
}

// "Basic" with the loop filter's panel at its right, the taps' panel under it.
std::vector<TUnitPanel> TSCReverb3::EditorPanels() const {
    const TUnitPanel basic = UnitPanel("Basic", 92);
    const int32_t below = basic.Top + basic.Height + 1;
    return {basic,
            {"Offsets And Modulation", kBodyPanel, basic.Left, below, basic.Width, 160},
            {"Filter", kUnitPanel, basic.Width - 248, 2, 246, 80}};
}

void TSCReverb3::ParameterChanged(int32_t Index) {
    TSweptTapReverb::ParameterChanged(Index);
    const double value = GetParamFloat(Index);
    if (Index >= kTapSpeed1 && Index < kTapSpeed1 + kTaps) {
        TapStep[static_cast<std::size_t>(Index - kTapSpeed1)] = TSweptLoopFilter::LfoStep(value, *Context);
    } else if (Index >= kTapAmount1 && Index < kTapAmount1 + kTaps) {
        // The knob counts hundredths of a millisecond: 100 at 48 samples per millisecond is a
        // depth of about 48 samples. The depth is fixed when the parameter is set, using the
        // sample rate of that moment.
        TapDepth[static_cast<std::size_t>(Index - kTapAmount1)] =
            value * Context->SamplesPerMs * double{0.01f};
    }
}

void TSCReverb3::PlaceTaps() {
    const int64_t size = LineSize;
    for (std::size_t t = 0; t < kTaps; ++t) {
        // A fraction close to 1 may round up to the size itself, and the remainder takes that to
        // cell 0.
        TapBase[t] = RoundToInt3(LineSize * TapFraction[t]) % size;
        // The taps move to their new bases at the next update; until then they stay on the line.
        TapPos[t] %= size;
    }
}

void TSCReverb3::ControlTick() {
    TSweptTapReverb::ControlTick();
    const int64_t size = LineSize;
    for (std::size_t t = 0; t < kTaps; ++t) {
        // Adding 1 to a sine between -1 and 1 keeps the distance from going negative, so the tap
        // swings from its base to twice TapDepth behind it.
        const double below = (TSweptLoopFilter::NextSine(TapPhase[t], TapStep[t]) + 1) * TapDepth[t];
        // Uses the base before it moves on. With 1000 cells, a base of 10 and a distance of 38
        // give -28, which wraps to 972. The swing can exceed a short line, so a single added size
        // would not do.
        TapPos[t] = Wrap(RoundToInt3(static_cast<double>(TapBase[t]) - below), size);
        // Each call advances the base by one millisecond of samples: 980 plus 48 on a line of 1000
        // becomes 28. The single subtraction relies on the line being at least one millisecond
        // long.
        TapBase[t] += Context->SamplesPerMs;
        if (TapBase[t] >= size) {
            TapBase[t] -= size;
        }
    }
}

} // namespace FXReverb4

TDSPPLuginX* const* CreateFXReverb4() {
    return (new FXReverb4::TSCReverb3())->GetPluginHandle();
}
