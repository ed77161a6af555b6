#pragma once

#include "effects/filter_pair.h"
#include "effects/tap_reverb.h"

// "Reverb2": a line per channel read at six taps, with a selectable filter in its loop.
class TSCReverb2 : public TTapReverb {
public:
    enum : int32_t {
        kFilterOn = kFeedback + 1,
        kFilterType,
        kCutoff,
        kQ,
        kBandwidth,
        kPos1,
        kParamCount = kPos1 + 6
    };
    enum : int32_t { kFilterPanel = kSecondPanel };

    TSCReverb2();
    void ProcessSamples() override;

    TFilterPair Filters;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override { return LineAndFilterPanels("Reverb2"); }
    void ContextChanged() override;
    void ParameterChanged(int32_t Index) override;
};

TDSPPLuginX* const* CreateFXReverb2();
