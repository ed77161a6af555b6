#pragma once

#include "effects/synthcard_fx.h"

#include <array>

namespace FXEqualizer1 {

// "3BandEQ": one second-order section per channel whose low, mid and high gains shape a band
// around the centre frequency: the bilinear transform, warped to the centre, of
// (gl + gm s/Q + gh s^2) / (1 + s/Q + s^2).
//
// The section runs as a state-variable filter (two trapezoidal integrators, the low-, band- and
// high-pass parts mixed by the three gains). Its response is the one of the direct-form biquad
// with the same coefficients, but its states are the integrators' and follow the signal: a change
// of the centre leaves no mismatch behind, where the direct form, holding outputs of the old
// design, turned a sweep to a low centre into bursts many times the signal's level.
class TSynthCardEffect : public TSynthcardFX {
public:
    enum : int32_t { kDry = 10, kWet, kLow, kMid, kHigh, kFrequency, kQ, kParamCount };

    // The narrowest band: "Q" at its top would otherwise divide by zero and lose the wet signal.
    static constexpr double kMinQ = 0.001;

    TSynthCardEffect();
    void ProcessSamples() override;

    double Frequency = 2000.0;
    double Q = 0.7;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override { return {UnitPanel("EQ", 90)}; }
    void ContextChanged() override { UpdateCoefficients(); }
    void ParameterChanged(int32_t Index) override;

private:
    // The two integrators' states of a channel.
    struct TState {
        double Band = 0, Low = 0;
    };

    void UpdateCoefficients();

    std::array<double, 3> Levels{};
    // The gains of the low-, band- and high-pass parts; K is 1/Q.
    double GainLow = 1, GainBand = 1, GainHigh = 1, K = 1;
    double A1 = 0, A2 = 0, A3 = 0;
    std::array<TState, 2> States{};
};

} // namespace FXEqualizer1

TDSPPLuginX* const* CreateFXEqualizer1();
