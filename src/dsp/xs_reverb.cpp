#include "dsp/xs_reverb.h"

#include "dsp/filters/biquad_peak.h"
#include "dsp/numeric_helpers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCombLengths[4] = {20, 40, 80, 160};
constexpr double kAllPassLengths[4] = {10, 80, 40, 150};

// Runs one member's per-sample step on x. The step is named by the member's own class, so that
// it is called directly and inlined rather than through the virtual table nine times a sample.
template <class TMember> double Run(TMember& member, double x) {
    member.Input = x;
    member.TMember::ProcessSample();
    return member.Output;
}

} // namespace

TDSPXSReverb1::TDSPXSReverb1() {
    LowPass.SetCutoff(LowPassCutoff);
    UpdateCoefficients();
}

void TDSPXSReverb1::SetContext(TDSPContext* ctx) {
    TDSPControl::SetContext(ctx);
    UpdateCoefficients();
}

void TDSPXSReverb1::UpdateCoefficients() {
    for (TDSPCombFilter& comb : Combs) {
        comb.SetContext(Context);
        comb.UpdateCoefficients();
    }
    for (TDSPAllPassFilter& allPass : AllPasses) {
        allPass.SetContext(Context);
        allPass.UpdateCoefficients();
    }
    LowPass.SetContext(Context);
    LowPass.UpdateCoefficients();
    ApplyMaxLengths();
    ApplyLengths();
    HoldLoopGain();
}

void TDSPXSReverb1::ApplyMaxLengths() {
    for (int i = 0; i < 4; ++i) {
        Combs[i].SetMaxLength(MaxLengths[i]);
        AllPasses[i].SetMaxLength(MaxLengths[4 + i]);
    }
}

void TDSPXSReverb1::ApplyLengths() {
    for (int i = 0; i < 4; ++i) {
        Combs[i].SetLength(kCombLengths[i]);
        AllPasses[i].SetLength(kAllPassLengths[i]);
    }
    ApplyDiffusion();
}

void TDSPXSReverb1::ApplyDiffusion() {
    Combs[0].SetFeedback(0.5);
    Combs[2].SetFeedback(0.5);
    AllPasses[1].SetFeedback(0.5);
    AllPasses[3].SetFeedback(0.5);
    Combs[1].SetFeedback(Diffusion);
    Combs[3].SetFeedback(Diffusion);
    AllPasses[0].SetFeedback(Diffusion);
    AllPasses[2].SetFeedback(Diffusion);
    HoldLoopGain();
}

// A comb of feedback g gains at most 1 / (1 - |g|) and an all-pass exactly 1, so the network
// from the input to the output gains at most 0.333 x (its paths' largest gains added up): the
// pairs of combs halved through all-passes 1 and 2, the input itself, and all-pass 3's half of
// the first pair and of the input. At a high diffusion this bound is close to the gain the
// network has at 0 Hz, where every path adds up in phase.
void TDSPXSReverb1::HoldLoopGain() {
    double comb[4];
    for (int i = 0; i < 4; ++i)
        comb[i] = 1 / (1 - std::abs(Combs[i].Feedback));
    const double firstPair = 0.5 * (comb[0] + comb[2]);
    const double secondPair = 0.5 * (comb[1] + comb[3]);
    const double network = 0.333 * (secondPair + 1 + 0.5 * (firstPair + 1));
    const TCustomButterworthFilter& lp = LowPass;
    const double loop = network * BiquadPeakGain(lp.a0, lp.a1, lp.a2, lp.b1, lp.b2);
    LoopFeedback =
        std::abs(Feedback) * loop <= kMaxLoopGain ? Feedback : std::copysign(kMaxLoopGain / loop, Feedback);
}

void TDSPXSReverb1::SetCutoff(double hz) {
    if (hz == LowPassCutoff)
        return;
    LowPassCutoff = hz;
    LimitDouble(LowPassCutoff, 10.0, 22000.0);
    LowPass.SetCutoff(LowPassCutoff);
    HoldLoopGain();
}

void TDSPXSReverb1::SetFeedback(double value) {
    if (value == Feedback)
        return;
    Feedback = value;
    LimitDouble(Feedback, -0.999, 0.999);
    HoldLoopGain();
}

void TDSPXSReverb1::SetSize(double value) {
    Size = value;
}

void TDSPXSReverb1::SetDiffusion(double value) {
    if (value == Diffusion)
        return;
    Diffusion = value;
    LimitDouble(Diffusion, -0.999, 0.999);
    ApplyDiffusion();
}

void TDSPXSReverb1::ProcessSample() {
    const double x = Input;
    const double in = x + std::clamp(LowPassOut * LoopFeedback, -kLoopLimit, kLoopLimit);
    double c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = Run(Combs[i], in);
    const double a1 = Run(AllPasses[0], (c[0] + c[2]) * 0.5);
    const double a2 = Run(AllPasses[1], (c[1] + c[3]) * 0.5);
    const double f = in + 0.3 * x;
    const double a3 = Run(AllPasses[2], (a1 + f) * 0.5);
    Output = Run(AllPasses[3], (a2 - f + a3) * 0.333);
    LowPassOut = LowPass.Tick(Output);
}
