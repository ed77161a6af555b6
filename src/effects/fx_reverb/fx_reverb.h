#pragma once

#include "effects/filter_pair.h"
#include "effects/synthcard_reverb.h"

#include <array>

namespace FXReverb {

// "Reverb": one line per channel whose cell under the write position takes the input, itself and
// a small share of up to seven taps a few samples behind it, the whole scaled by the feedback and,
// when switched on, filtered on its way round.
class TSynthCardEffect : public TSynthcardReverb {
public:
    static constexpr int32_t kMaxTaps = 7;
    enum : int32_t {
        kUnit = 10,
        kLength,
        kFeedback,
        kDry,
        kWet,
        kFilterOn,
        kFilterType,
        kCutoff,
        kQ,
        kBandwidth,
        kTaps,
        kPos1,
        kParamCount = kPos1 + kMaxTaps
    };
    enum : int32_t { kFilterPanel = kSecondPanel };

    TSynthCardEffect();
    void ProcessSamples() override;

    TFilterPair Filters;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override { return LineAndFilterPanels("Reverb"); }
    void ContextChanged() override;
    void ParameterChanged(int32_t Index) override;

private:
    int32_t TapCount = 0;
    std::array<uint32_t, kMaxTaps> TapOffset{}; // samples behind the write position
};

} // namespace FXReverb

TDSPPLuginX* const* CreateFXReverb();
