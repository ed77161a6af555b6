#pragma once

#include "dsp/xs_reverb.h"
#include "effects/filter_pair.h"
#include "effects/synthcard_reverb.h"

#include <array>

namespace FXXSReverb1 {

// "XSReverb": a small reverb per channel, fed through a switchable pre-filter; the dry part of
// the output is the unfiltered input. The unit keeps no delay line of its own.
class TSynthCardEffect : public TSynthcardReverb {
public:
    enum : int32_t {
        kDry = 10,
        kWet,
        kSize,
        kReserved,
        kFeedback,
        kAbsorb,
        kFilterOn,
        kFilterType,
        kCutoff,
        kQ,
        kBandwidth,
        kParamCount
    };
    enum : int32_t { kFilterPanel = kSecondPanel };

    TSynthCardEffect();
    void ProcessSamples() override;
    // Takes a new stored size or filter type; there are no lines to size.
    void UpdateBuffers() override;
    void UpdateLength() override { ResizePending = true; }

    TFilterPair Filters;
    std::array<TDSPXSReverb1, 2> Reverbs;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override;
    void ContextChanged() override;
    void ParameterChanged(int32_t Index) override;

private:
    bool SizeChanged = false;
    bool TypeChanged = false;
};

} // namespace FXXSReverb1

TDSPPLuginX* const* CreateFXXSReverb1();
