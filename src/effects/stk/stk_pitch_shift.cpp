#include "effects/stk/stk_pitch_shift.h"

#include "platform/rounding.h"

#include <algorithm>

namespace {

// The window at 44100 Hz, in samples; other rates scale it.
constexpr double kWindowAt44100 = 1000.0;
// Samples of ring beyond the longest delay.
constexpr int32_t kRingMargin = 12;

} // namespace

TDSPSTK_PitShift::TDSPSTK_PitShift() {
    SizeLines();
}

void TDSPSTK_PitShift::SizeLines() {
    const auto longest = static_cast<int32_t>(kShortest + WindowLength) + kRingMargin;
    Lines[0].SetLength(longest, Delay1);
    Lines[1].SetLength(longest, Delay2);
}

void TDSPSTK_PitShift::SetEffectMix(double Mix) {
    EffectMix = std::clamp(Mix, 0.0, 1.0);
}

void TDSPSTK_PitShift::SetShift(double Ratio) {
    if (Ratio == 1.0) {
        Rate = 0.0;
        Delay1 = kShortest + HalfWindow;
    } else {
        Rate = 1 - Ratio;
    }
}

void TDSPSTK_PitShift::SetContext(TDSPContext* Ctx) {
    TDSPSTK_Stk::SetContext(Ctx);
    const double window = std::max(RoundToInt3(kWindowAt44100 * Ctx->SampleRate / 44100.0), 2);
    if (window != WindowLength) {
        // The middle of the window stays the middle: an unshifted line stays at full level.
        const double fromMiddle = (Delay1 - (kShortest + HalfWindow)) * window / WindowLength;
        WindowLength = window;
        HalfWindow = window / 2;
        FadeSlope = 2.0 / window;
        Delay1 = Window(kShortest + HalfWindow + fromMiddle);
        Delay2 = Window(Delay1 + HalfWindow);
        SizeLines();
    }
    for (TDSPSTK_DelayL& line : Lines) {
        line.SetContext(Ctx);
    }
}
