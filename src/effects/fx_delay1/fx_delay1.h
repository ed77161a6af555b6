#pragma once

#include "effects/filter_pair.h"
#include "effects/synthcard_delay.h"

// "UniversalDelay": one line per channel, the new input added to what the line gives back, the
// whole scaled by the feedback and, when switched on, filtered on its way round. Where the
// filter's resonant peak times the feedback would pass unity, the feedback acts scaled down so
// that the loop gains no more than the feedback alone, and below unity when that is.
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
    // The feedback the loop runs at: Feedback, or less where the filter would lift the loop
    // past unity.
    double LoopFeedback = 0.0;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override;
    void ContextChanged() override;
    void ParameterChanged(int32_t Index) override;

private:
    // LoopFeedback from the feedback and, when the filter is on, its gain in the loop (LoopGain).
    void UpdateLoop();
};

TDSPPLuginX* const* CreateFXDelay1();
