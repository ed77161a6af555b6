#include "effects/fx_equalizer1/fx_equalizer1.h"

#include "dsp/numeric_helpers.h"
#include "effects/effect_family.h"
#include "effects/eq_flush.h"
#include "effects/unit_hints.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace FXEqualizer1 {

namespace {

using U = TSynthCardEffect;

constexpr int32_t kKnobTop = 36;

constexpr TUnitParam kParams[] = {
    {U::kDry, "Dry Out", 46, 0, 200, 35, 0, kDryHint, kKnob, kUnitPanel, kKnobTop, 62, "Dry", 0},
    {U::kWet, "Wet Out", 46, 0, 200, 65, 0, kWetHint, kKnob, kUnitPanel, kKnobTop, 16, "Wet", 0},
    {U::kLow, "Low", 60, -1024, 1024, 0, 1, "Level for low frequencies", kKnob, kUnitPanel, kKnobTop, 118,
     "Lo", 0},
    {U::kMid, "Mid", 60, -1024, 1024, 0, 1, "Level for middle frequencies", kKnob, kUnitPanel, kKnobTop, 164,
     "Mid", 0},
    {U::kHigh, "High", 60, -1024, 1024, 0, 1, "Level for high frequencies", kKnob, kUnitPanel, kKnobTop, 210,
     "Hi", 0},
    {U::kFrequency, "Frequency", 49, 1, 32767, 1000, 0, "Center Frequency of the equalizer", kKnob,
     kUnitPanel, kKnobTop, 266, "Frq", 0},
    {U::kQ, "Q", 59, 1, 1000, 100, 0, kQHint, kKnob, kUnitPanel, kKnobTop, 312, "Q", 0},
};

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXEqualizer1"));
    SetLevelParams(kDry, kWet);
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TSynthcardFX::ParameterChanged(Index);
    const double value = GetParamFloat(Index);
    switch (Index) {
    case kLow:
    case kMid:
    case kHigh:
        Levels[static_cast<std::size_t>(Index - kLow)] = value / 68;
        break;
    case kFrequency:
        Frequency = value;
        break;
    case kQ:
        Q = std::max(1 - value * 0.001, kMinQ);
        break;
    default:
        return;
    }
    UpdateCoefficients();
}

void TSynthCardEffect::UpdateCoefficients() {
    // A level of 6 doubles the gain.
    auto gain = [](double Level) { return std::exp(Level * 0.115524530093324); };
    GainLow = gain(Levels[0]);
    GainHigh = gain(Levels[2]);
    K = 1 / Q;
    GainBand = gain(Levels[1]) * K;
    const double rate = Context->SampleRate;
    const double frequency = std::min(Frequency, rate / 2.01);
    const double g = Tan2(2 * std::numbers::pi * frequency / rate / 2);
    A1 = 1 / (1 + g * (g + K));
    A2 = g * A1;
    A3 = g * A2;
}

void TSynthCardEffect::ProcessSamples() {
    // Every block is processed, also one entered after a silent or bypassed block: the first
    // block of an apply comes after no block at all.
    Processed = true;
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const int32_t count = Context->StereoLength;
    const double a1 = A1, a2 = A2, a3 = A3, k = K;
    const double gl = GainLow, gb = GainBand, gh = GainHigh, wet = Wet, dry = Dry;
    // The integrators' next states, 2 band - state and 2 low - state, multiplied out, so that
    // each state reaches the next through one product and two sums; the input's share is added
    // first, as it does not wait for the previous sample.
    const double bandFromBand = 2 * a1 - 1, bandFromInput = 2 * a2;
    const double lowFromLow = 1 - 2 * a3, lowFromBand = 2 * a2, lowFromInput = 2 * a3;
    // Both channels' states as lane pairs in registers, so that a store into the output block
    // cannot be one into them.
    TStereoLanes bandState{States[0].Band, States[1].Band};
    TStereoLanes lowState{States[0].Low, States[1].Low};
    for (int32_t i = 0; i < count; i += 2) {
        const TStereoLanes x = LoadFrame(in + i);
        const TStereoLanes v3 = x - lowState;
        const TStereoLanes band = a1 * bandState + a2 * v3;
        const TStereoLanes low = lowState + a2 * bandState + a3 * v3;
        const TStereoLanes nextBand = bandFromInput * x + bandFromBand * bandState - bandFromInput * lowState;
        const TStereoLanes nextLow = lowFromInput * x + lowFromBand * bandState + lowFromLow * lowState;
        bandState = FlushSmall(nextBand);
        lowState = FlushSmall(nextLow);
        const TStereoLanes high = x - k * band - low;
        const TStereoLanes y = FlushSmall(gl * low + gb * band + gh * high);
        StoreFrame(out + i, FlushSmall(y * wet + x * dry));
    }
    for (std::size_t c = 0; c < 2; ++c) {
        States[c] = {bandState[c], lowState[c]};
    }
}

} // namespace FXEqualizer1

TDSPPLuginX* const* CreateFXEqualizer1() {
    return (new FXEqualizer1::TSynthCardEffect())->GetPluginHandle();
}
