#pragma once

#include "dsp/numeric_helpers.h"
#include "dsp/table_oscillator.h"
#include "effects/stk/stk_reverbs.h"
#include "platform/rounding.h"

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
        StepSines();
        return Mix(X);
    }
    // Frames steps of this block on the left and of Twin on the right channel of interleaved
    // In into Out, for a twin set alike and run in step with this block: this block's sines
    // move the lines of both, and each pair of lines steps on this block's positions, so the
    // twin's sines and delays need not run. Twin's lines and sines take the positions at the end.
    void ProcessPair(TDSPSTK_Chorus& Twin, const double* In, double* Out, int32_t Frames);
    void ProcessSample() override { Tick(Input); }

    std::array<TDSPSTK_DelayL, 2> Lines;
    std::array<TSineOsc2, 2> Oscillators;
    double BaseDelay = 45.0;
    double ModDepth = 0.05;
    double EffectMix = 0.5;

private:
    // The most steps planned at once.
    static constexpr int32_t kStretch = 64;
    // Where one step writes and reads each line (index 0 the first line), and the fraction
    // towards the sample after the one read.
    struct TPlannedStep {
        std::array<int32_t, 2> Write;
        std::array<int32_t, 2> Read;
        std::array<int32_t, 2> Next;
        std::array<double, 2> Alpha;
    };
    using TPlan = std::array<TPlannedStep, kStretch>;

    // Count steps of both sines and of both lines' delays and positions, into Plan.
    template <bool Wraps> void PlanSteps(TPlan& Plan, int32_t Count);
    // Count steps of both pairs of lines on the planned positions.
    void RunPair(TDSPSTK_Chorus& Twin, const TPlan& Plan, const double* In, double* Out, int32_t Count);
    // Each sine gives its sample and moves on by its increment, and the lines' delays follow.
    // The sines' outputs stay within -1..1, so the delays stay inside their lines.
    void StepSines() {
        const double first = StepSine(Oscillators[0]);
        const double second = StepSine(Oscillators[1]);
        Lines[0].SetDelayInside((first + 1) * BaseDelay * 0.707);
        Lines[1].SetDelayInside((1 - second) * BaseDelay * 0.5);
    }
    // The sine's Tick taken inline, with the same arithmetic: the phase brought into the table,
    // the table read between samples and scaled, then the phase moved on by the increment.
    static double StepSine(TSineOsc2& Osc) {
        double h = Osc.Phase;
        if (h >= Osc.TableLength || h < 0)
            h = Osc.Modulo(h);
        const double* table = Osc.Table;
        const int32_t k = RoundToInt(h - 0.5);
        const double next = k + 1 == Osc.TableLength ? table[0] : table[k + 1];
        double out = table[k] + (next - table[k]) * (h - k);
        out *= Osc.Amplitude;
        Osc.Output = out;
        Osc.Phase = h + (Osc.Increment + Osc.FMIncrement);
        return out;
    }
    double Mix(double X) {
        const double line0 = Lines[0].Tick(X);
        const double line1 = Lines[1].Tick(X);
        return MixLines(X, line0, line1);
    }
    // The output from X and the lines' outputs of this step.
    double MixLines(double X, double Line0, double Line1) {
        const double dry = (1 - EffectMix) * X;
        LastOut[0] = dry + EffectMix * Line0;
        LastOut[1] = dry + EffectMix * Line1;
        Output = (LastOut[0] + LastOut[1]) * 0.5;
        KillDenormal(Output);
        return Output;
    }

    std::array<double, 2> LastOut{};
};
