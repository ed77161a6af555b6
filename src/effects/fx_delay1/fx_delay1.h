#pragma once

#include "effects/filter_pair.h"
#include "effects/synthcard_delay.h"

// "UniversalDelay": one line per channel, the new input added to what the line gives back, the
// whole scaled by the feedback and, when switched on, filtered on its way round.
class TUniversalDelay : public TSynthCardDelay {
public:
    enum : int32_t {
        kDry = 10,
        kWet,
        kUnit,
        kLength,
        kFeedback,
        kFilter,
        kFilterType,
        kCutoff,
        kQ,
        kBandwidth,
        kParamCount
    };
    enum : int32_t { kFilterPanel = kSecondPanel };

    TUniversalDelay();
    void ProcessSamples() override;
    // Item Item (1..24) of the "Beat" menu: that many sixteenth notes, in ticks.
    void SelectBeat(int32_t Item);

    TFilterPair Filters;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override;
    void ContextChanged() override;
    void ParameterChanged(int32_t Index) override;
    // Also the "Beat" button on the unit panel, whose menu offers 1 to 24 sixteenth notes.
    void ApplySPGUITheme() override;
};

TDSPPLuginX* const* CreateFXDelay1();
