/*
 * Declares a stereo pitch-shift effect that hands its tuning to one shifter per channel and mixes
 * their output with the input.
 */
#pragma once

#include "effects/pitch_bend.h"
#include "effects/synthcard_fx.h"

#include <array>

namespace FXDlyPitchScale11 {

// "PitchShift": a delay-modulation pitch shifter per channel, mixed with the dry signal.
class TSynthCardEffect : public TSynthcardFX {
public:
    enum : int32_t { kDry = 10, kWet, kCoarse, kFine, kFrequency, kParamCount };

    TSynthCardEffect();
    void ProcessSamples() override;

    // Element 0 takes the left samples and element 1 the right; both get the same context, tuning
    // and frequency.
    std::array<TDSPPitchBend1, 2> Shifters;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override { return {UnitPanel("PitchShift", 80)}; }
    void ContextChanged() override;
    void ParameterChanged(int32_t Index) override;
};

} // namespace FXDlyPitchScale11

TDSPPLuginX* const* CreateFXDlyPitchScale11();
