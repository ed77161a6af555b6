/*
 * Runs a resonant low-pass over interleaved stereo blocks. Parameter changes store scaled settings
 * and may mark the coefficients stale; ProcessSamples rebuilds them at most once per block,
 * measures the block's loudness and derives from it one feedback drive for both channels. Each
 * clipped sample then goes through Run, which moves that channel's four states with Integrate.
 * Level, Bounce and Silent are shared by the channels, while States is kept per channel.
 */
#include "effects/fx_rkfilter1/fx_rkfilter1.h"

#include "dsp/numeric_helpers.h"
#include "effects/effect_family.h"
#include "effects/unit_hints.h"

#include <algorithm>
#include <cmath>

namespace FXRKFilter1 {

namespace {

using U = TSynthCardEffect;

constexpr int32_t kKnobTop = 34;

constexpr TUnitParam kParams[] = {
    {U::kDry, "Dry Out", 46, 0, 200, 35, 0, kDryHint, kKnob, kUnitPanel, kKnobTop, 56, "Dry", 0},
    {U::kWet, "Wet Out", 46, 0, 200, 65, 0, kWetHint, kKnob, kUnitPanel, kKnobTop, 8, "Wet", 0},
    {U::kCutoff, "Cutoff", 59, 1, 4096, 4096, 0, "Cutoff amount", kKnob, kUnitPanel, kKnobTop, 104, "C", 0},
    {U::kQ, "Q", 59, 1, 4096, 1, 0, "Q or Resonance", kKnob, kUnitPanel, kKnobTop, 152, "Q", 0},
    {U::kBounceFrequency, "Bounce Frequency", 59, 1, 127, 48, 0,
     "Bounce Frequency - Don't go to low with this !", kKnob, kUnitPanel, kKnobTop, 200, "Bounce", 0},
    {U::kBounceAmount, "Bounce Amount", 59, 1, 127, 19, 0, "Bounce Amount - High for smoother sound", kKnob,
     kUnitPanel, kKnobTop, 248, "Bounce*", 0},
    {U::kAsymmetryAmount, "Assymmetry Amount", 59, 1, 127, 1, 0, "Assymmetry - How much assymetry to use",
     kKnob, kUnitPanel, kKnobTop, 296, "Q-Assym", 0},
    {U::kAsymmetrySeparation, "Assymmetry Separation", 59, 1, 127, 1, 0,
     "Assymmetry Separation - Makes the sound of the resonance smoother", kKnob, kUnitPanel, kKnobTop, 344,
     "Q-Sep", 0},
    {U::kTone1, "Tone1", 46, 1, 600, 300, 0, "Tone1", kKnob, kUnitPanel, kKnobTop, 392, "Tone1", 0},
    {U::kTone2, "Tone2", 46, 275, 3000, 600, 0, "Tone2", kKnob, kUnitPanel, kKnobTop, 440, "Tone2", 0},
    {U::kTone3, "Tone3", 46, 1, 2000, 1000, 0, "Tone3", kKnob, kUnitPanel, kKnobTop, 488, "Tone3", 0},
    {U::kClip, "Clip", 46, 1, 2000, 990, 0, "Clip", kKnob, kUnitPanel, kKnobTop, 536, "Clip", 0},
};

// One weighted Runge-Kutta step of s' = (Rate x (Target - s) + Offset) x 0.001.
double Integrate(double S, double Target, double Offset, double Rate, double Weight) {
    // The slope is taken at the start, twice at the middle and at the end of a unit step. A Weight
    // of 1/6 gives the classic fourth-order step; a larger one moves the state further per sample.
    auto slope = [&](double s) { return (Rate * (Target - s) + Offset) * 0.001; };
    const double k1 = slope(S);
    const double k2 = slope(S + 0.5 * k1);
    const double k3 = slope(S + 0.5 * k2);
    const double k4 = slope(S + k3);
    return S + Weight * (k1 + 2 * k2 + 2 * k3 + k4);
}

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXRKFilter1"));
    ProgramVersion = 2;
    SetLevelParams(kDry, kWet);
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

void TSynthCardEffect::ContextChanged() {
    ResetState();
    // Rate depends on the sample rate, so the next block has to rebuild it.
    CoefficientsValid = false;
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TSynthcardFX::ParameterChanged(Index);
    const double value = GetParamFloat(Index);
    switch (Index) {
    case kCutoff:
        Cutoff = value / 256;
        break;
    case kQ:
        Q = value / 2048;
        break;
    case kBounceFrequency:
        BounceFrequency = value;
        break;
    case kBounceAmount:
        BounceAmount = value / 8;
        break;
    case kAsymmetryAmount:
        AsymmetryAmount = value / 64;
        break;
    case kAsymmetrySeparation:
        AsymmetrySeparation = value / 64;
        break;
    case kTone1:
        Tone1 = value * 0.01;
        return;
    case kTone2:
        // The divisor of the Runge-Kutta sum: 600 gives 1/6 and 300 gives 1/3, so a lower knob
        // means larger steps. The cases that return leave the coefficients valid, as
        // UpdateCoefficients does not use them.
        StepWeight = 1.0 / (value * 0.01);
        return;
    case kTone3:
        Tone3 = value;
        return;
    case kClip:
        ClipLevel = value * 0.001;
        return;
    default:
        return;
    }
    CoefficientsValid = false;
}

void TSynthCardEffect::ResetState() {
    Level = 0.0;
    Silent = true;
    for (auto& channel : States) {
        channel.fill(0.0);
    }
}

void TSynthCardEffect::UpdateCoefficients() {
    const double x = 12 * Cutoff;
    const double power = PowerExp(x, 1.2);
    DriveMax = power * Q * 0.1;
    // The same as DriveMax at the lowest Q knob value, 1, where Q is 1/2048.
    DriveMin = power * 0.1 / 2048;
    // At 44100 Hz a Cutoff knob of 4096 gives x = 192 and Rate = 24; twice the sample rate halves
    // Rate, as twice as many steps are run.
    Rate = x / 8 / Context->SampleRate * 44100;
    CoefficientsValid = true;
}

double TSynthCardEffect::Run(std::array<double, 4>& S, double Input, double Drive) {
    const double out = S[3];
    // Positive output is fed back almost in full and negative output is held down. With Tone1 = 3
    // and both asymmetry settings at 1, the divisor is about 1.05 for out = 1 and 21.1 for out =
    // -1.
    const double feedback =
        Drive * out / (AsymmetryAmount * std::exp(-out * Tone1 * AsymmetrySeparation) + 1);
    // The feedback comes from the previous sample's output, but each later stage follows the value
    // its predecessor has just taken, so the order of these steps matters.
    S[0] = Integrate(S[0], Input, -feedback, Rate, StepWeight);
    S[1] = Integrate(S[1], S[0], 0.0, Rate, StepWeight);
    const double bounce = -0.1 * out * Bounce;
    // The fifth power keeps the sign, so this term opposes the output: out = 1 with Bounce = 4
    // gives -0.4, then -0.01024.
    const double squared = bounce * bounce;
    const double excite = (squared * squared * bounce + S[1]) * Tone3 * BounceAmount;
    S[2] = Integrate(S[2], S[1], excite, Rate, StepWeight);
    S[3] = Integrate(S[3], S[2], 0.0, Rate, StepWeight);
    return S[3];
}

void TSynthCardEffect::ProcessSamples() {
    Processed = true;
    if (!CoefficientsValid) {
        UpdateCoefficients();
    }
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const int32_t frames = Context->BlockLength;
    double sum = 0.0;
    for (int32_t k = 0; k < 2 * frames; k += 2) {
        sum += (std::abs(in[k]) + std::abs(in[k + 1])) / 2;
    }
    // The old level counts only as 1/frames of itself: a steady 0.5 in blocks of 100 frames
    // settles at 50/99, about 0.505.
    Level = (Level + sum) / frames;
    auto clip = [this](double x) { return std::clamp(x, -ClipLevel, ClipLevel); };
    if (Level < kSilenceLevel) {
        // A quiet passage keeps its dry part, and every block is written: the block before may
        // have been a bypassed loud one.
        if (!Silent) {
            ResetState();
        }
        for (int32_t k = 0; k < 2 * frames; ++k) {
            out[k] = Dry * clip(in[k]);
        }
        return;
    }
    Silent = false;
    // Loudness opens the drive from 1% to 100% of DriveMax, with DriveMin as the floor.
    const double drive = std::max(DriveMax * (0.99 * std::min(Level, 1.0) + 0.01), DriveMin);
    const double bounceTarget = BounceFrequency / 12;
    for (int32_t k = 0; k < 2 * frames; k += 2) {
        // Moves once per frame, before both channels use it. Going from 12 to 4 takes about 16000
        // frames; near the target it stays within one step.
        if (Bounce > bounceTarget) {
            Bounce -= 0.0005;
        } else if (Bounce < bounceTarget) {
            Bounce += 0.0005;
        }
        for (int32_t c = 0; c < 2; ++c) {
            const double x = clip(in[k + c]);
            out[k + c] = Wet * Run(States[static_cast<std::size_t>(c)], x, drive) + Dry * x;
        }
    }
}

} // namespace FXRKFilter1

TDSPPLuginX* const* CreateFXRKFilter1() {
    return (new FXRKFilter1::TSynthCardEffect())->GetPluginHandle();
}
