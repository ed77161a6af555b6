#pragma once

#include "effects/synthcard_delay.h"

#include <array>

namespace FXChorus3 {

// "Chorus3": a 100 ms line per channel read at three interpolated taps, each moved round a base
// delay by a sine LFO of its own, once per millisecond; no feedback.
class TSynthCardEffect : public TSynthCardDelay {
public:
    static constexpr int32_t kTaps = 3;
    enum : int32_t {
        kDry = 10,
        kWet,
        kBaseDelay,
        kSpeed1,
        kAmount1 = kSpeed1 + kTaps,
        kParamCount = kAmount1 + kTaps
    };

    TSynthCardEffect();
    void ProcessSamples() override;

    std::array<double, kTaps> Phase{0.001, 0.001, 0.001};
    std::array<double, kTaps> ReadPos{};
    std::array<double, kTaps> TapDelay{}; // samples, at the last update

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override { return {UnitPanel("Chorus3", 80)}; }
    void ParameterChanged(int32_t Index) override;

private:
    // The update of a millisecond: each tap's delay from its LFO, its read position behind the
    // write position, wrapped into the ring whichever side of it a delay puts it.
    void ControlTick();
    void RunFrames(const double* In, double* Out, int32_t Frames);

    std::array<double, kTaps> Amount{};
    std::array<double, kTaps> Step{};
    double BaseDelay = 0.0;
};

} // namespace FXChorus3

TDSPPLuginX* const* CreateFXChorus3();
