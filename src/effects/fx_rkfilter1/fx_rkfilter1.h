#pragma once

#include "effects/synthcard_fx.h"

#include <array>

namespace FXRKFilter1 {

// "AnalogFilter": an unstable analog-style low-pass of four integrators stepped by a weighted
// Runge-Kutta step, driven harder as the input gets louder, with resonance feedback that
// asymmetry bends, a slowly gliding bounce term and the input clipped first.
class TSynthCardEffect : public TSynthcardFX {
public:
    enum : int32_t {
        kDry = 10,
        kWet,
        kCutoff,
        kQ,
        kBounceFrequency,
        kBounceAmount,
        kAsymmetryAmount,
        kAsymmetrySeparation,
        kTone1,
        kTone2,
        kTone3,
        kClip,
        kParamCount
    };

    // Below this mean input level a block counts as silent.
    static constexpr double kSilenceLevel = 1e-5;

    TSynthCardEffect();
    void ProcessSamples() override;

    // The four integration states of each channel; the last is the filter's output.
    std::array<std::array<double, 4>, 2> States{};
    double Bounce = 12.0;
    double Level = 0.0;
    bool Silent = false;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override { return {UnitPanel("AnalogFilter", 80)}; }
    void ContextChanged() override;
    void ParameterChanged(int32_t Index) override;

private:
    void ResetState();
    void UpdateCoefficients();
    double Run(std::array<double, 4>& S, double Input, double Drive);

    double Cutoff = 12.0;
    double Q = 0.001;
    double BounceFrequency = 0.0;
    double BounceAmount = 12.0;
    double AsymmetryAmount = 0.001;
    double AsymmetrySeparation = 0.001;
    double Tone1 = 0.0;
    double StepWeight = 1.0 / 6.0;
    double Tone3 = 0.0;
    double ClipLevel = 1.0;
    bool CoefficientsValid = false;
    double DriveMax = 0.0;
    double DriveMin = 0.0;
    double Rate = 0.0;
};

} // namespace FXRKFilter1

TDSPPLuginX* const* CreateFXRKFilter1();
