/*
 * Flanges a stereo signal with up to two taps per channel and feeds both the tap and the finished
 * output back into the delay lines. At control rate the LFO sets Sweep and its mirror
 * InverseSweep; each frame turns them into read positions, reads through Tap, mixes to the output,
 * then writes the lines. The output must be computed before the line write, because regeneration
 * uses the same frame's result. Parameter changes reach the loop through shared fields such as
 * Dry, Wet, Feedback and AddInverse.
 */
#include "effects/fx_flanger2/fx_flanger2.h"

#include "effects/effect_family.h"
#include "effects/line_read.h"
#include "effects/unit_hints.h"

#include <algorithm>

namespace FXFlanger2 {

namespace {

using U = TSynthCardEffect;

// The rows follow the order of the parameter enum in the header.
constexpr TUnitParam kParams[] = {
    {U::kDry, "Dry Out", 46, 0, 200, 35, 0, kDryHint, kKnob, kUnitPanel, 36, 96, "Dry", 0},
    {U::kWet, "Wet Out", 46, 0, 200, 65, 0, kWetHint, kKnob, kUnitPanel, 36, 52, "Wet", 0},
    // Beside "Shift+" on the unit panel: the LFO panel has no room right of its "Amp" knob, where the
    // knob would lie outside the panel and not be seen.
    {U::kMinDelay, "Min Delay", 40, 1, 150, 6, 0, kMinDelayHint, kKnob, kUnitPanel, 106, 112, "MinDly", 0},
    {U::kFeedback, "Feedback", 60, -127, 127, 64, 0, kFeedbackHint, kKnob, kUnitPanel, 36, 8, "Fbk", 0},
    {U::kRegeneration, "Regeneration", 59, 0, 127, 0, 0, "Mixes the output back into the input", kKnob,
     kUnitPanel, 106, 20, "Regen", 0},
    {U::kWaveform, "Waveform", 12, 0, 127, 6, 0, "Waveform of flange modulator", kChoiceField, U::kLfoPanel,
     24, 66, "Wave", 0x22},
    {U::kFreq, "Freq", 28, -128, 60, -14, 0, "Frequency of the LFO", kKnob, U::kLfoPanel, 26, 144, "Frq", 0},
    {U::kLfoAmp, "LFO Amp", 59, 0, 1000, 50, 0, "Amplitude of the LFO waveform at synthesis", kKnob,
     U::kLfoPanel, 26, 236, "Amp", 0},
    {U::kAmount, "Amount", 59, 0, 256, 10, 0, "Amount to increase LFO->POSITION by", kKnob, U::kLfoPanel, 26,
     190, "Amt", 0},
    {U::kShift, "Shift", 8, 0, 1024, 0, 0, "Shift right channel modulation position", kKnob, kUnitPanel, 106,
     66, "Shift+", 0},
    {U::kAddInverse, "Add Inverse", 11, 0, 1, 0, 0,
     "Adds the sample at the inverse position of the modulation position", kChoiceField, kUnitPanel, 124, 340,
     "Add-", 0x22},
    {U::kInvertWet, "Invert Wet", 11, 0, 1, 0, 0, "Inverts the wet signal at output", kChoiceField,
     kUnitPanel, 104, 340, "-Wet", 0x22},
    {U::kInvertDry, "Invert Dry", 11, 0, 1, 0, 0, "Inverts the dry signal at output", kChoiceField,
     kUnitPanel, 84, 340, "-Dry", 0x22},
};

// 1 for a switch at 0, -1 at 1; another value keeps the sign.
void SetSign(int8_t& Sign, int32_t Switch) {
    if (Switch == 0) {
        Sign = 1;
    } else if (Switch == 1) {
        Sign = -1;
    }
}

} // namespace

// The 0.5 equals the amplitude that the default LFO Amp of 50 gives in ParameterChanged.
TSynthCardEffect::TSynthCardEffect() : TFlangerBase(0.5) {
    ApplyIdentity(EffectUnit("FXFlanger2"));
    SetLfoParams(kWaveform, kFreq, kMinDelay);
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

std::vector<TUnitPanel> TSynthCardEffect::EditorPanels() const {
    return {UnitPanel("Flanger2", 170), SidePanel("LFO", 2)};
}

void TSynthCardEffect::UpdateLevels() {
    // Level and sign come from separate parameters, so a change to one of the four recomputes both
    // products. A dry knob at 35 gives 0.35, or -0.35 with Invert Dry at 1.
    SetSign(DrySign, GetParamInt(kInvertDry));
    SetSign(WetSign, GetParamInt(kInvertWet));
    Dry = DrySign * (GetParamFloat(kDry) * 0.01);
    Wet = WetSign * (GetParamFloat(kWet) * 0.01);
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TFlangerBase::ParameterChanged(Index);
    const float value = GetParamFloat(Index);
    switch (Index) {
    case kFeedback:
    case kRegeneration:
        // Both factors are read afresh from their own parameters, whichever of the two changed.
        Feedback = FeedbackFactor(GetParamFloat(kFeedback));
        Regeneration = FeedbackFactor(GetParamFloat(kRegeneration));
        break;
    case kLfoAmp:
        // The knob is in hundredths, so its top value of 1000 gives an amplitude of 10.
        Lfo.SetAmplitude(value * 0.01);
        break;
    case kAmount:
        Amount = value * 2;
        break;
    case kShift:
        // The knob's maximum of 1024 fits the 16-bit field.
        Shift = static_cast<int16_t>(GetParamInt(kShift));
        break;
    case kAddInverse:
        // A value other than 0 or 1 leaves the switch as it was, as SetSign does for the signs.
        if (GetParamInt(kAddInverse) == 0 || GetParamInt(kAddInverse) == 1) {
            AddInverse = GetParamInt(kAddInverse) == 1;
        }
        break;
    case kDry:
    case kWet:
    case kInvertWet:
    case kInvertDry:
        UpdateLevels();
        break;
    default:
        break;
    }
}

double TSynthCardEffect::Tap(const std::vector<double>& Line, double Pos, double InversePos) const {
    const double value = ReadInterpolated(Line, Pos);
    // The halving keeps two equal taps at the level of one. InversePos is read only with
    // AddInverse on, so the caller may pass a dummy otherwise.
    return AddInverse ? (ReadInterpolated(Line, InversePos) + value) * 0.5 : value;
}

void TSynthCardEffect::ProcessSamples() {
    UpdateBuffers();
    Processed = false;
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const int32_t frames = Context->BlockLength;
    for (int32_t i = 0; i < frames; ++i) {
        if (ControlDue()) {
            const double o = Lfo.Step();
            // The two sweeps mirror each other and add up to Amount: with o = 0.5 and Amount 20
            // they are 15 and 5. Both hold their value until the next control step.
            Sweep = (o + 1) * 0.5 * Amount;
            InverseSweep = (1 - o) * 0.5 * Amount;
        }
        const double a = IntoLine(WritePos - (MinDelay + Sweep), LineSize);
        const double b = AddInverse ? IntoLine(WritePos - (MinDelay + InverseSweep), LineSize) : 0.0;
        // Adding to a read position moves the tap toward newer samples: with a delay of 100 and a
        // Shift of 30 the right channel reads 70 back. The sum can pass the end of the line, hence
        // the second IntoLine.
        const double ar = Shift != 0 ? IntoLine(a + Shift, LineSize) : a;
        const double br = AddInverse && Shift != 0 ? IntoLine(b + Shift, LineSize) : b;
        const double left = Tap(LeftLine, a, b);
        const double right = Tap(RightLine, ar, br);
        out[2 * i] = Dry * in[2 * i] + Wet * left;
        out[2 * i + 1] = Dry * in[2 * i + 1] + Wet * right;
        // The output already contains the wet tap, so the tap recirculates at Feedback + Wet *
        // Regeneration. With 0.5, 0.65 and 1 that is 1.15, which would grow without end; the clamp
        // bounds what is stored, while the output itself is not clamped.
        LeftLine[WritePos] =
            std::clamp(left * Feedback + in[2 * i] + out[2 * i] * Regeneration, -kLineLimit, kLineLimit);
        RightLine[WritePos] = std::clamp(right * Feedback + in[2 * i + 1] + out[2 * i + 1] * Regeneration,
                                         -kLineLimit, kLineLimit);
        AdvanceWritePos();
        ++UpdateCounter;
    }
    Processed = true;
}

} // namespace FXFlanger2

TDSPPLuginX* const* CreateFXFlanger2() {
    return (new FXFlanger2::TSynthCardEffect())->GetPluginHandle();
}
