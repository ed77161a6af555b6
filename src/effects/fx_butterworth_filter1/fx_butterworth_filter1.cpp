#include "effects/fx_butterworth_filter1/fx_butterworth_filter1.h"

#include "dsp/numeric_helpers.h"
#include "effects/effect_family.h"
#include "effects/stereo_lanes.h"
#include "effects/unit_hints.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace FXButterworthFilter1 {

namespace {

using U = TSCReverb3;

constexpr int32_t kKnobTop = 26;

constexpr TUnitParam kParams[] = {
    {U::kDry, "Dry Out", 46, 0, 200, 65, 0, kDryHint, kKnob, kUnitPanel, kKnobTop, 292, "Dry", 0},
    {U::kWet, "Wet Out", 46, 0, 200, 65, 0, kWetHint, kKnob, kUnitPanel, kKnobTop, 246, "Wet", 0},
    {U::kFilterType, "Filter Type", 39, 0, 1, 0, 0, "Filtertype", kChoiceField, kUnitPanel, 24, 66,
     "Filter Type", 34},
    {U::kCutoff, "Cutoff", 49, 10, 16384, 522, 0, kCutoffHintSpaced, kKnob, kUnitPanel, kKnobTop, 144, "C",
     0},
    {U::kQ, "Q", 59, 1, 1300, 100, 0, "Resonance", kKnob, kUnitPanel, kKnobTop, 190, "Q", 0},
    {U::kModAmount, "ModAmt", 83, -1000, 1000, 0, 0, "Cutoff Modulation Amount", kKnob, kUnitPanel, kKnobTop,
     348, "Mod+", 0},
    {U::kModSpeed, "ModSpd", 59, 0, 212, 176, 0, "Cutoff Modulation Speed", kKnob, kUnitPanel, kKnobTop, 394,
     "Mod*", 0},
};

constexpr double kTwoPi = 2 * std::numbers::pi;

} // namespace

TSCReverb3::TSCReverb3() {
    ApplyIdentity(EffectUnit("FXButterworthFilter1"));
    SetLevelParams(kDry, kWet);
}

std::span<const TUnitParam> TSCReverb3::UnitParams() const {
    return kParams;
}

void TSCReverb3::ParameterChanged(int32_t Index) {
    TSynthcardFX::ParameterChanged(Index);
    const double value = GetParamFloat(Index);
    switch (Index) {
    case kFilterType:
        HighPass = value != 0;
        RecomputePending = true;
        break;
    case kCutoff:
        BaseCutoff = value;
        // The sweep's next tick starts from the new cutoff, not from the one before.
        Effective = BaseCutoff + Offset;
        RecomputePending = true;
        break;
    case kQ:
        QValue = 1.3 - value * 0.001;
        RecomputePending = true;
        break;
    case kModAmount:
        ModAmount = value * 3;
        Modulated = ModAmount != 0;
        if (!Modulated) {
            // Back at "Cutoff" at once, not at the last modulated cutoff.
            Offset = 0.0;
            RecomputePending = true;
        }
        break;
    case kModSpeed:
        // The frequency of MIDI note value - 128, in radians per control tick.
        ModSpeed = 6.875 * std::exp2((value - 125) / 12) * Context->InvControlRate;
        break;
    default:
        break;
    }
}

void TSCReverb3::ControlTick() {
    double s = 0.0;
    if (Modulated) {
        s = std::sin(Phase);
        // Wrapped at a whole turn, so the sine runs on without a jump.
        Phase += ModSpeed;
        if (Phase > kTwoPi) {
            Phase -= kTwoPi;
        }
        UpdateCoefficients(Effective);
    }
    Offset = s * ModAmount;
    Effective = BaseCutoff + Offset;
}

void TSCReverb3::UpdateCoefficients(double Cutoff) {
    RecomputePending = false;
    DesignedCutoff = Cutoff;
    const double fs = Context->SampleRate;
    const double nyquist = Context->NyquistRate;
    double v = 0;
    if (HighPass) {
        v = Cutoff;
        LimitDouble(v, 25, nyquist);
    } else {
        // The low-pass is designed from its distance below the Nyquist rate.
        v = nyquist - Cutoff;
        LimitDouble(v, 50, nyquist - 20.0 * Context->SamplesPerMs);
    }
    const double t = Tan2(std::numbers::pi * v / fs);
    const double t2 = t * t;
    const double c = QValue * t;
    const double n = 1 / (c + 1 + t2);
    B0 = n;
    B1 = HighPass ? -2 * n : 2 * n;
    B2 = n;
    A1 = HighPass ? 2 * (t2 - 1) * n : 2 * (1 - t2) * n;
    A2 = (t2 + 1 - c) * n;
}

void TSCReverb3::ProcessSamples() {
    if (UpdateCounter < 0 && ControlDue()) {
        ControlTick();
    }
    if (RecomputePending) {
        UpdateCoefficients(BaseCutoff + Offset);
    }
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const int32_t count = Context->StereoLength;
    // Both channels' states as lane pairs in registers, so that a store into the output block
    // cannot be one into them; the block runs from one control tick to the next with the
    // coefficients in locals too.
    TStereoLanes x1{History[0].X1, History[1].X1}, x2{History[0].X2, History[1].X2};
    TStereoLanes y1{History[0].Y1, History[1].Y1}, y2{History[0].Y2, History[1].Y2};
    int32_t k = 0;
    while (k < count) {
        if (ControlDue()) {
            ControlTick();
        }
        const int32_t run = std::min((count - k) / 2, Context->RateDiv1000 - UpdateCounter);
        UpdateCounter += run;
        const double b0 = B0, b1 = B1, b2 = B2, a1 = A1, a2 = A2, wet = Wet, dry = Dry;
        for (const int32_t end = k + 2 * run; k < end; k += 2) {
            const TStereoLanes x = LoadFrame(in + k);
            const TStereoLanes y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            StoreFrame(out + k, x * dry + y * wet);
        }
    }
    for (std::size_t c = 0; c < 2; ++c) {
        History[c] = {x1[c], x2[c], y1[c], y2[c]};
    }
}

} // namespace FXButterworthFilter1

TDSPPLuginX* const* CreateFXButterworthFilter1() {
    return (new FXButterworthFilter1::TSCReverb3())->GetPluginHandle();
}
