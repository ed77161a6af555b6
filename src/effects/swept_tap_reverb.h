#pragma once

#include "effects/swept_loop_filter.h"
#include "effects/tap_reverb.h"

// The base of XVerb and ModVerb: a tap reverb whose loop always holds a resonant low-pass or
// high-pass biquad, its cutoff swept by a sine LFO. Once per millisecond the LFO moves on, the
// coefficients follow and the unit may move its taps.
class TSweptTapReverb : public TTapReverb {
public:
    enum : int32_t { kFilterType = kFeedback + 1, kCutoff, kQ };

    void ProcessSamples() override;

    TSweptLoopFilter Loop;

protected:
    // Taps taps from the fraction parameter FirstFraction on; the cutoff LFO's amount and speed
    // are the parameters ModAmount and ModAmount + 1; the LFO starts at StartPhase.
    TSweptTapReverb(int32_t Taps, int32_t FirstFraction, int32_t ModAmount, double StartPhase);
    void ParameterChanged(int32_t Index) override;
    // The update of a millisecond, before its first frame.
    virtual void ControlTick() { Loop.Update(*Context, Feedback); }

private:
    int32_t ModAmountParam;
};

// "Filter Type", "Cutoff" and "Q" of the loop filter, on Panel, Q shown as QKind.
constexpr std::array<TUnitParam, 3> SweptFilterRows(int32_t Panel, int16_t QKind) {
    using R = TSweptTapReverb;
    return {{
        {R::kFilterType, "Filter Type", 39, 0, 1, 0, 0, "Filtertype", kChoiceField, Panel, 24, 66,
         "Filter Type", 0x22},
        {R::kCutoff, "Cutoff", 49, 10, 16384, 522, 0, kCutoffHint, kKnob, Panel, 26, 144, "C", 0},
        {R::kQ, "Q", QKind, 1, 1300, 100, 0, "Resonance", kKnob, Panel, 26, 190, "Q", 0},
    }};
}
