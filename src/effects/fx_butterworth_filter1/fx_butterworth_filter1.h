#pragma once

#include "effects/synthcard_fx.h"

#include <array>

namespace FXButterworthFilter1 {

// "BWFilter": a resonant Butterworth-style low-pass or high-pass biquad whose cutoff a sine LFO
// moves once per millisecond.
class TSCReverb3 : public TSynthcardFX {
public:
    enum : int32_t { kDry = 10, kWet, kFilterType, kCutoff, kQ, kModAmount, kModSpeed, kParamCount };

    TSCReverb3();
    void ProcessSamples() override;

    // The cutoff the coefficients were last designed for, in Hz.
    double DesignedCutoff = 0.0;
    double Phase = 0.001;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override { return {UnitPanel("Butterworth Filter", 80)}; }
    void ParameterChanged(int32_t Index) override;

private:
    struct THistory {
        double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
    };

    void ControlTick();
    void UpdateCoefficients(double Cutoff);

    bool HighPass = false;
    double BaseCutoff = 0.0;
    double Offset = 0.0;    // the LFO's offset of the last tick, in Hz
    double Effective = 0.0; // base cutoff plus that offset
    double QValue = 0.0;
    double ModAmount = 0.0;
    double ModSpeed = 0.0;
    bool Modulated = false;
    bool RecomputePending = true;
    double B0 = 0, B1 = 0, B2 = 0, A1 = 0, A2 = 0;
    std::array<THistory, 2> History{};
};

} // namespace FXButterworthFilter1

TDSPPLuginX* const* CreateFXButterworthFilter1();
