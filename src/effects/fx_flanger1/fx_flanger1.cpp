/*
 * Mixes a stereo input with a copy of itself read from a delay line at a moving distance, which
 * gives the flanging comb. ParameterChanged turns knob values into Amount, Auto and ManualTarget;
 * UpdateSweep turns those into Sweep at control rate; ProcessSamples reads both lines at MinDelay
 * + Sweep behind WritePos, mixes, and writes input plus feedback back. Within a frame the read
 * comes before the write, and WritePos moves last.
 */
#include "effects/fx_flanger1/fx_flanger1.h"

#include "effects/effect_family.h"
#include "effects/line_read.h"
#include "effects/unit_hints.h"

#include <numbers>

namespace FXFlanger1 {

namespace {

using U = TSynthCardEffect;

constexpr TUnitParam kParams[] = {
    {U::kDry, "Dry Out", 46, 0, 200, 35, 0, kDryHint, kKnob, kUnitPanel, 36, 100, "Dry", 0},
    {U::kWet, "Wet Out", 46, 0, 200, 65, 0, kWetHint, kKnob, kUnitPanel, 36, 54, "Wet", 0},
    {U::kMinDelay, "Min Delay", 40, 1, 256, 5, 0, kMinDelayHint, kKnob, U::kLfoPanel, 26, 236, "MinDly", 0},
    {U::kFeedback, "Feedback", 60, -127, 127, 64, 0, kFeedbackHint, kKnob, kUnitPanel, 36, 8, "Fbk", 0},
    {U::kWaveform, "Waveform", 12, 0, 127, 6, 0, "Waveform of flange modulator", kChoiceField, U::kLfoPanel,
     24, 66, "Wave", 0x22},
    {U::kFreq, "Freq", 28, -128, 60, -14, 0, "Frequency of flange modulator", kKnob, U::kLfoPanel, 26, 144,
     "Frq", 0},
    {U::kAmount, "Amount", 59, 1, 256, 8, 0,
     "Once the modulated position has been calculated , it is amplified by amount * 2", kKnob, U::kLfoPanel,
     26, 190, "Amp", 0},
    {U::kAuto, "Auto", 11, 0, 1, 1, 0,
     "Self modulates when this is on , otherwise uses the position parameter to flange .", kChoiceField,
     kUnitPanel, 4, 70, "Auto", 0x24},
    {U::kPosition, "Position", 8, 1, 256, 256, 0,
     "When auto is off , the value of position is used to flange . Use it with controllers", kKnob,
     kUnitPanel, 36, 146, "Pos", 0},
};

constexpr double kManualStep = 0.01;

} // namespace

TSynthCardEffect::TSynthCardEffect() : TFlangerBase(1.0) {
    ApplyIdentity(EffectUnit("FXFlanger1"));
    // Dry, wet, feedback and the LFO rows are registered with the base, so ParameterChanged has no
    // case for them here.
    SetLevelParams(kDry, kWet, kFeedback);
    SetLfoParams(kWaveform, kFreq, kMinDelay);
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

std::vector<TUnitPanel> TSynthCardEffect::EditorPanels() const {
    return {UnitPanel("Flanger", 80), SidePanel("LFO", 2)};
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TFlangerBase::ParameterChanged(Index);
    const float value = GetParamFloat(Index);
    switch (Index) {
    case kAmount:
        // The doubling cancels the 0.5 in UpdateSweep: a knob at 8 gives Amount 16, and the sweep
        // moves 8 samples per unit of LFO output.
        Amount = value * 2;
        break;
    case kAuto:
        Auto = value > 0;
        break;
    case kPosition:
        ManualTarget = value;
        break;
    default:
        break;
    }
}

void TSynthCardEffect::UpdateSweep() {
    // Stepped in both modes, so the LFO keeps running while Auto is off.
    const double o = Lfo.Step();
    if (Auto) {
        // Adding pi keeps the sweep positive while o stays above -pi. With o = 0 and Amount 16 it
        // is about 25.1 samples.
        Sweep = (o + std::numbers::pi_v<float>)*0.5f * Amount;
        return;
    }
    // Moves by one small step per call, so a jump of the knob does not make the tap jump; from 0
    // to 256 takes about 25,600 calls.
    if (ManualPos < ManualTarget) {
        ManualPos += kManualStep;
    } else if (ManualPos > ManualTarget) {
        ManualPos -= kManualStep;
    }
    Sweep = ManualPos;
}

void TSynthCardEffect::ProcessSamples() {
    UpdateBuffers();
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const int32_t frames = Context->BlockLength;
    for (int32_t i = 0; i < frames; ++i) {
        if (ControlDue()) {
            UpdateSweep();
        }
        // The difference goes negative while WritePos is smaller than the delay, so IntoLine must
        // bring it back before the read.
        const double pos = IntoLine(WritePos - (MinDelay + Sweep), LineSize);
        const double left = ReadInterpolated(LeftLine, pos);
        const double right = ReadInterpolated(RightLine, pos);
        out[2 * i] = Dry * in[2 * i] + Wet * left;
        out[2 * i + 1] = Dry * in[2 * i + 1] + Wet * right;
        // The line takes the raw tap and input, so Dry and Wet do not alter what recirculates.
        LeftLine[WritePos] = left * Feedback + in[2 * i];
        RightLine[WritePos] = right * Feedback + in[2 * i + 1];
        AdvanceWritePos();
        ++UpdateCounter;
    }
    Processed = true;
}

} // namespace FXFlanger1

TDSPPLuginX* const* CreateFXFlanger1() {
    return (new FXFlanger1::TSynthCardEffect())->GetPluginHandle();
}
