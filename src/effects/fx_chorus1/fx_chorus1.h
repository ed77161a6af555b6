#pragma once

#include "effects/synthcard_delay.h"
#include "effects/unit_lfo.h"

#include <array>

namespace FXChorus1 {

// "Chorus": a line per channel read at six voices around one LFO-moved position, their mean fed
// back; with "Keep Data" the line runs on as a decaying echo while no input comes.
class TSynthCardEffect : public TSynthCardDelay {
public:
    static constexpr int32_t kVoices = 6;
    enum : int32_t {
        kDry = 10,
        kWet,
        kUnit,
        kLength,
        kFeedback,
        kMinDelay,
        kLfoWave,
        kLfoFrequency,
        kAmount,
        kInvertDry,
        kInvertWet,
        kKeepData,
        kShiftBy,
        kVoice2,
        kParamCount = kVoice2 + kVoices - 1
    };
    enum : int32_t { kLfoPanel = kSecondPanel };

    TSynthCardEffect();
    void ProcessSamples() override;
    void UpdateLength() override;

    TUnitLfo Lfo{1.0};
    // Offsets in samples at the current rate: [0] shifts the right channel's voices, [1..5] place
    // voices 2 to 6 from voice 1.
    std::array<int16_t, kVoices> Offset{};
    int32_t MinDelay = 0;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override {
        return {UnitPanel("Chorus", 170), SidePanel("LFO", 2)};
    }
    void ContextChanged() override;
    void ParameterChanged(int32_t Index) override;

private:
    // With no input under timed processing: the line runs on, scaled by the feedback as it
    // passes, and is heard alone when "Keep Data" is on, or is emptied.
    void RunIdle(double* Out, int32_t Frames);

    double Amount = 0.0;
    double DrySign = 1.0;
    double WetSign = 1.0;
    bool Keep = false;
};

} // namespace FXChorus1

TDSPPLuginX* const* CreateFXChorus1();
