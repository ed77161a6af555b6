#include "effects/stk/stk_pitch_shift.h"

#include <algorithm>

TDSPSTK_PitShift::TDSPSTK_PitShift() {
    Lines[0].SetLength(1024, Delay1);
    Lines[1].SetLength(1024, Delay2);
}

void TDSPSTK_PitShift::SetEffectMix(double Mix) {
    EffectMix = std::clamp(Mix, 0.0, 1.0);
}

void TDSPSTK_PitShift::SetShift(double Ratio) {
    if (Ratio == 1.0) {
        Rate = 0.0;
        Delay1 = 512;
    } else {
        Rate = 1 - Ratio;
    }
}

void TDSPSTK_PitShift::SetContext(TDSPContext* Ctx) {
    TDSPSTK_Stk::SetContext(Ctx);
    for (TDSPSTK_DelayL& line : Lines) {
        line.SetContext(Ctx);
    }
}
