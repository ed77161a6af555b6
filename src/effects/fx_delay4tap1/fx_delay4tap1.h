#pragma once

#include "effects/synthcard_delay.h"

#include <array>

namespace FXDelay4Tap1 {

// "4TapDelay": one feedback line per channel, as long as "Length", read at four taps with gains
// of their own. A tap longer than the line wraps around it.
class TSynthCardEffect : public TSynthCardDelay {
public:
    static constexpr int32_t kTaps = 4;
    enum : int32_t {
        kDry = 10,
        kWet,
        kUnit,
        kLength,
        kFeedback,
        kTap1Delay,
        kParamCount = kTap1Delay + 2 * kTaps
    };

    TSynthCardEffect();
    void UpdateBuffers() override;
    // Places the taps behind the write position when the line or a tap delay changed.
    void UpdateTaps();
    void ProcessSamples() override;

    std::array<double, kTaps> TapGain{0.6, 0.6, 0.6, 0.6};
    std::array<int32_t, kTaps> TapDelay{};
    std::array<int64_t, kTaps> TapPos{1, 10, 100, 200};

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override;
    void ParameterChanged(int32_t Index) override;
    void ProgramLoaded(int32_t Index, int32_t Version) override;

private:
    // Frames frames of one channel (In and Out interleaved), no position reaching the line's end.
    void RunChannel(std::vector<double>& Line, const double* In, double* Out, uint32_t Frames);
};

} // namespace FXDelay4Tap1

TDSPPLuginX* const* CreateFXDelay4Tap1();
