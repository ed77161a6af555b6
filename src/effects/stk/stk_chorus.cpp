#include "effects/stk/stk_chorus.h"

#include "platform/rounding.h"

#include <algorithm>

namespace {

constexpr double kBaseDelay = 45.0;

} // namespace

TDSPSTK_Chorus::TDSPSTK_Chorus() {
    InitDefaults();
    Clear();
}

void TDSPSTK_Chorus::InitDefaults() {
    Lines[0].SetLength(RoundToInt3(kBaseDelay * 1.414 + 2), kBaseDelay);
    Lines[1].SetLength(RoundToInt3(kBaseDelay + 2), kBaseDelay);
    BaseDelay = kBaseDelay;
    Oscillators[0].SetFrequency(0.2);
    Oscillators[1].SetFrequency(0.222222);
    ModDepth = 0.05;
    EffectMix = 0.5;
}

void TDSPSTK_Chorus::SetContext(TDSPContext* Ctx) {
    TDSPSTK_Stk::SetContext(Ctx);
    for (std::size_t i = 0; i < 2; ++i) {
        Oscillators[i].SetContext(Ctx);
        Lines[i].SetContext(Ctx);
    }
    InitDefaults();
}

void TDSPSTK_Chorus::SetEffectMix(double Mix) {
    EffectMix = std::clamp(Mix, 0.0, 1.0);
}

void TDSPSTK_Chorus::SetModFrequency(double Hz) {
    Oscillators[0].SetFrequency(Hz);
    Oscillators[1].SetFrequency(Hz * 1.1111);
}

void TDSPSTK_Chorus::Clear() {
    for (TDSPSTK_DelayL& line : Lines) {
        line.Clear();
    }
    LastOut = {};
}
