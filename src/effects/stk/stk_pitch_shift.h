#pragma once

#include "effects/stk/stk_reverbs.h"

#include <cmath>

// Two interpolating lines read at delays 500 samples apart that run at a rate of 1 - ratio per
// sample, each faded by its distance from the middle of the 1000-sample window it cycles in.
class TDSPSTK_PitShift : public TDSPSTK_Stk {
public:
    TDSPSTK_PitShift();
    // Limited to 0..1.
    void SetEffectMix(double Mix);
    // A ratio of exactly 1 stops the lines at 512 samples (the first at full level).
    void SetShift(double Ratio);
    void SetContext(TDSPContext* Ctx) override;
    double Tick(double X) {
        Delay1 = Window(Delay1 + Rate);
        Delay2 = Window(Delay1 + 500);
        Lines[0].SetDelay(Delay1);
        Lines[1].SetDelay(Delay2);
        const double env2 = std::abs(Delay1 - 512) * 0.002;
        const double env1 = 1 - env2;
        Output = (env1 * Lines[0].Tick(X) + env2 * Lines[1].Tick(X)) * EffectMix + (1 - EffectMix) * X;
        return Output;
    }
    void ProcessSample() override { Tick(Input); }

    std::array<TDSPSTK_DelayL, 2> Lines;
    double Delay1 = 12.0;
    double Delay2 = 512.0;
    double EffectMix = 0.5;
    double Rate = 1.0;

private:
    // A delay brought into the window 12..1012.
    static double Window(double D) {
        while (D > 1012) {
            D -= 1000;
        }
        while (D < 12) {
            D += 1000;
        }
        return D;
    }
};
