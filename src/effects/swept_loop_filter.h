#pragma once

#include "dsp/dsp_context.h"

#include <algorithm>
#include <array>

// The resonant low-pass or high-pass biquad in the loop of XVerb and ModVerb, one state per
// channel, whose cutoff a sine LFO moves once per millisecond. The low-pass is designed from its
// distance below the Nyquist rate, so its cutoff acts no lower than 20 x SamplesPerMs Hz.
// The loop's gain, the feedback times the filter's resonant peak, stays below one: where it would
// not, the filter's gain is lowered until it does, so that the tail decays at every setting.
class TSweptLoopFilter {
public:
    explicit TSweptLoopFilter(double StartPhase) : Phase(StartPhase) {}

    void SetHighPass(bool On) { HighPass = On; }
    void SetBaseCutoff(double Hz) { BaseCutoff = Hz; }
    // "Q" 1..1300: the damping r = 1.3 - value x 0.001, at least that of 1299: without damping
    // the filter rings on by itself.
    void SetQ(double Value) { R = std::max(1.3 - Value * 0.001, kLeastDamping); }
    // "ModAmt": the LFO's depth, value x 3 Hz.
    void SetModAmount(double Value) { Depth = Value * 3; }
    // "ModSpd": the LFO's step per update.
    void SetModSpeed(double Value, const TDSPContext& Ctx) { Step = LfoStep(Value, Ctx); }

    // The update of a millisecond: the LFO moves on and the coefficients follow the cutoff, for a
    // loop that scales by Feedback before the filter.
    void Update(const TDSPContext& Ctx, double Feedback);
    double Run(int Channel, double X) {
        TState& s = State[static_cast<std::size_t>(Channel)];
        const double y = A0 * X + A1 * s.X1 + A2 * s.X2 - B1 * s.Y1 - B2 * s.Y2;
        s.X2 = s.X1;
        s.X1 = X;
        s.Y2 = s.Y1;
        s.Y1 = y;
        return y;
    }

    // The step of a sine LFO per update for a speed value 0..212: the frequency of MIDI note
    // value - 128, in radians per millisecond tick of the control rate.
    static double LfoStep(double Value, const TDSPContext& Ctx);
    // One update of a sine LFO: answers sin(Phase), then moves Phase on by Step, wrapped at a
    // whole turn so the sine runs on without a jump.
    static double NextSine(double& Phase, double Step);

    static constexpr double kLeastDamping = 0.001;
    // The most the loop gains at any frequency.
    static constexpr double kMaxLoopGain = 0.999;

    double Cutoff = 0.0; // the cutoff of the last update, before its limits, in Hz
    double Phase;
    double A0 = 0, A1 = 0, A2 = 0, B1 = 0, B2 = 0;

private:
    struct TState {
        double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
    };

    bool HighPass = false;
    double BaseCutoff = 0.0;
    double R = 0.0;
    double Depth = 0.0;
    double Step = 0.0;
    std::array<TState, 2> State{};
};
