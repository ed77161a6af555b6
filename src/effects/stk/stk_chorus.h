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
        Lines[0].SetDelay((Oscillators[0].Output + 1) * BaseDelay * 0.707);
        Lines[1].SetDelay((1 - Oscillators[1].Output) * BaseDelay * 0.5);
        const double dry = (1 - EffectMix) * X;
        LastOut[0] = dry + EffectMix * Lines[0].Tick(X);
        LastOut[1] = dry + EffectMix * Lines[1].Tick(X);
        Output = (LastOut[0] + LastOut[1]) * 0.5;
        KillDenormal(Output);
        return Output;
    }
    void ProcessSample() override { Tick(Input); }

    std::array<TDSPSTK_DelayL, 2> Lines;
    std::array<TSineOsc2, 2> Oscillators;
    double BaseDelay = 45.0;
    double ModDepth = 0.05;
    double EffectMix = 0.5;

private:
    std::array<double, 2> LastOut{};
};
