#pragma once

#include "dsp/numeric_helpers.h"
#include "dsp/table_oscillator.h"
#include "effects/stk/stk_reverbs.h"

// Two interpolating lines around a base delay of 45 samples, each moved by a sine of its own
// (the second 1.1111 times as fast); the mean of their mixes with the input is the output.
class TDSPSTK_Chorus : public TDSPSTK_Stk {
public:
    TDSPSTK_Chorus();
    void InitDefaults() override;
    void SetContext(TDSPContext* Ctx) override;
    // Limited to 0..1.
    void SetEffectMix(double Mix);
    // Kept; the step does not use it.
    void SetModDepth(double Depth) { ModDepth = Depth; }
    void SetModFrequency(double Hz);
    // Both lines and last outputs cleared.
    void Clear();
    double Tick(double X) {
        Oscillators[0].ProcessSample();
        Oscillators[1].ProcessSample();
        SetDelays(Oscillators[0].Output, Oscillators[1].Output);
        return Mix(X);
    }
    // One step of this block on Left and of Twin on Right, for a twin set alike and run in step
    // with this block: this block's sines move the lines of both, so the twin's need not run.
    void TickPair(TDSPSTK_Chorus& Twin, double& Left, double& Right) {
        Oscillators[0].ProcessSample();
        Oscillators[1].ProcessSample();
        SetDelays(Oscillators[0].Output, Oscillators[1].Output);
        Twin.SetDelays(Oscillators[0].Output, Oscillators[1].Output);
        Left = Mix(Left);
        Right = Twin.Mix(Right);
    }
    void ProcessSample() override { Tick(Input); }

    std::array<TDSPSTK_DelayL, 2> Lines;
    std::array<TSineOsc2, 2> Oscillators;
    double BaseDelay = 45.0;
    double ModDepth = 0.05;
    double EffectMix = 0.5;

private:
    void SetDelays(double Sine1, double Sine2) {
        Lines[0].SetDelay((Sine1 + 1) * BaseDelay * 0.707);
        Lines[1].SetDelay((1 - Sine2) * BaseDelay * 0.5);
    }
    double Mix(double X) {
        const double dry = (1 - EffectMix) * X;
        LastOut[0] = dry + EffectMix * Lines[0].Tick(X);
        LastOut[1] = dry + EffectMix * Lines[1].Tick(X);
        Output = (LastOut[0] + LastOut[1]) * 0.5;
        KillDenormal(Output);
        return Output;
    }

    std::array<double, 2> LastOut{};
};
