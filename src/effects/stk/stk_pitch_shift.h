#pragma once

#include "effects/stk/stk_reverbs.h"

#include <cmath>

// Two interpolating lines read at delays half a window apart that run at a rate of 1 - ratio per
// sample, each faded by its distance from the middle of the window it cycles in. The window
// lasts as long at every rate: 1000 samples at 44100 Hz. A window of a fixed number of samples
// would shrink with a higher rate until it spans too few cycles of the input for the shift.
class TDSPSTK_PitShift : public TDSPSTK_Stk {
public:
    // The shortest delay a line is read at, in samples.
    static constexpr double kShortest = 12.0;

    TDSPSTK_PitShift();
    // Limited to 0..1.
    void SetEffectMix(double Mix);
    // A ratio of exactly 1 stops the lines in the middle of the window (the first at full level).
    void SetShift(double Ratio);
    // Sizes the window and the lines for the context's rate; a new size empties the lines.
    void SetContext(TDSPContext* Ctx) override;
    double Tick(double X) {
        Delay1 = Window(Delay1 + Rate);
        Delay2 = Window(Delay1 + HalfWindow);
        Lines[0].SetDelay(Delay1);
        Lines[1].SetDelay(Delay2);
        const double env2 = std::abs(Delay1 - (kShortest + HalfWindow)) * FadeSlope;
        const double env1 = 1 - env2;
        Output = (env1 * Lines[0].Tick(X) + env2 * Lines[1].Tick(X)) * EffectMix + (1 - EffectMix) * X;
        return Output;
    }
    void ProcessSample() override { Tick(Input); }

    std::array<TDSPSTK_DelayL, 2> Lines;
    double Delay1 = kShortest;
    double Delay2 = kShortest + 500;
    double EffectMix = 0.5;
    double Rate = 1.0;
    // The window's length in samples, half of it, and the fade's change per sample of delay.
    double WindowLength = 1000;
    double HalfWindow = 500;
    double FadeSlope = 2.0 / 1000;

private:
    // The lines' rings for the window.
    void SizeLines();
    // A delay brought into the window kShortest..kShortest + WindowLength.
    double Window(double D) const {
        while (D > kShortest + WindowLength) {
            D -= WindowLength;
        }
        while (D < kShortest) {
            D += WindowLength;
        }
        return D;
    }
};
