/*
 * Mixes each input frame with the average of two delay-line taps per channel and feeds that
 * average back into the line. The LFO is read once a block, so both tap distances stand still
 * while the block runs and move only between blocks. Parameters reach ProcessSamples through the
 * levels, Amount and MinDelay; UpdateBuffers has to run there before the line and its size are
 * read.
 */
#include "effects/fx_chlanger1/fx_chlanger1.h"

#include "effects/effect_family.h"
#include "effects/unit_hints.h"
#include "platform/rounding.h"

#include <algorithm>
#include <cmath>

namespace FXChlanger1 {

namespace {

using U = TSynthCardEffect;

constexpr TUnitParam kParams[] = {
    {U::kDry, "Dry Out", 46, 0, 200, 35, 0, kDryHint, kKnob, kUnitPanel, 36, 140, "Dry", 0},
    {U::kWet, "Wet Out", 46, 0, 200, 65, 0, kWetHint, kKnob, kUnitPanel, 36, 96, "Wet", 0},
    {U::kUnit, "Unit", 16, 0, 1, 1, 0, "Unit", kChoiceField, kUnitPanel, 4, 100, "Unit", 0x24},
    {U::kLength, "Length", 8, 1, 4096, 2048, 0,
     "Length of the delay line . Meaning is variable depending on length unit selection", kKnob, kUnitPanel,
     36, 8, "Len", 0},
    {U::kMinDelay, "Min Delay", 40, 1, 1024, 5, 0, kMinDelayHint, kKnob, U::kLfoPanel, 26, 236, "MinDly", 0},
    {U::kFeedback, "Feedback", 60, -127, 127, 64, 0, kFeedbackHint, kKnob, kUnitPanel, 36, 52, "Fbk", 0},
    {U::kLfoFreq, "LFO Freq", 28, -128, 60, -14, 0, "Frequency of LFO in hertz", kKnob, U::kLfoPanel, 26, 144,
     "Frq", 0},
    {U::kLfoAmp, "LFO Amp", 8, 0, 127, 10, 0, "Amount to amplify LFO position by", kKnob, U::kLfoPanel, 26,
     190, "Amp", 0},
    {U::kLfoWave, "LFO Wave", 12, 0, 127, 6, 0, "Waveform type of modulator LFO", kChoiceField, U::kLfoPanel,
     24, 66, "Wave", 0x22},
};

// Position Pos of a ring of Size samples, brought up into it.
std::size_t IntoRing(int64_t Pos, int64_t Size) {
    // Only positions below zero are folded, so a caller must keep Pos below Size. The remainder
    // keeps the sign of Pos: with Size 100, -30 becomes 70, while -100 gives 0 + 100, which is
    // outside the ring and is put back to 0.
    if (Pos < 0) {
        Pos = Pos % Size + Size;
        if (Pos == Size) {
            Pos = 0;
        }
    }
    return static_cast<std::size_t>(Pos);
}

} // namespace

TSynthCardEffect::TSynthCardEffect() : TFlangerBase(1.0) {
    ApplyIdentity(EffectUnit("FXChlanger1"));
    SetLfoParams(kLfoWave, kLfoFreq, kMinDelay);
    SetLevelParams(kDry, kWet, kFeedback);
    SetLengthParams(kUnit, kLength);
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

std::vector<TUnitPanel> TSynthCardEffect::EditorPanels() const {
    return {UnitPanel("Flanger/Chorus", 80), SidePanel("LFO", 2)};
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TFlangerBase::ParameterChanged(Index);
    if (Index == kLfoAmp) {
        Amount = GetParamFloat(kLfoAmp) * 2;
    }
}

void TSynthCardEffect::ProgramLoaded(int32_t Index, int32_t Version) {
    TFlangerBase::ProgramLoaded(Index, Version);
    RoundOldLengths(Index, Version, kUnit, {kMinDelay});
}

void TSynthCardEffect::UpdateLength() {
    // Bypasses TFlangerBase's version, which takes the minimum delay as milliseconds; here its
    // meaning follows the "Unit" parameter.
    TSynthCardDelay::UpdateLength();
    MinDelay = ParamTimeToSamples(kMinDelay, kUnit);
}

void TSynthCardEffect::ProcessSamples() {
    UpdateBuffers();
    // The sweep's distance in samples: the default "LFO Amp" of 10 makes Amount 20, so an LFO
    // output of 1 or -1 gives 10.
    const double s = std::abs(Lfo.Step()) * 0.5 * Amount;
    const int64_t size = LineSize;
    // Capped at 0 so that the tap cannot pass the write position, which IntoRing would not fold.
    // With MinDelay 240 and s 300 it would lie 60 samples ahead; held at 0, it reads the sample
    // about to be overwritten, a full line length old.
    const int64_t forward = std::min<int64_t>(RoundToInt3(s) - int64_t{MinDelay}, 0);
    const int64_t backward = RoundToInt3(-s) - int64_t{MinDelay};
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const int32_t frames = Context->BlockLength;
    for (int32_t i = 0; i < frames; ++i) {
        const std::size_t q = IntoRing(forward + WritePos, size);
        const std::size_t r = IntoRing(backward + WritePos, size);
        const double left = (LeftLine[q] + LeftLine[r]) * 0.5;
        const double right = (RightLine[q] + RightLine[r]) * 0.5;
        out[2 * i] = Dry * in[2 * i] + Wet * left;
        out[2 * i + 1] = Dry * in[2 * i + 1] + Wet * right;
        LeftLine[WritePos] = Feedback * left + in[2 * i];
        RightLine[WritePos] = Feedback * right + in[2 * i + 1];
        AdvanceWritePos();
    }
    Processed = true;
}

} // namespace FXChlanger1

TDSPPLuginX* const* CreateFXChlanger1() {
    return (new FXChlanger1::TSynthCardEffect())->GetPluginHandle();
}
