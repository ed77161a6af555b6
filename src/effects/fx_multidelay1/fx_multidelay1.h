#pragma once

#include "effects/filter_pair.h"
#include "effects/synthcard_delay.h"

#include <array>

namespace FXMultiDelay1 {

// One of "MultiDelay"'s four stereo lines: its rings, length and position, feedback, filter, and
// the pan it is heard at, moved by a parabolic LFO of its own.
struct TMultiLine {
    std::vector<double> Left;
    std::vector<double> Right;
    uint32_t Length = 0;
    uint32_t Pos = 0;
    uint32_t WantedLength = 0;
    bool ResizePending = true;
    double Feedback = 0.0;
    double BasePan = 0.5;
    double Phase = 0.0; // -2..2, one period of the LFO is 4
    double Step = 0.0;  // phase per millisecond
    double Depth = 0.0;
    double LeftGain = 0.5;
    double RightGain = 0.5;
    bool FilterOn = false;
    TFilterPair Filters;
    // What Feedback is multiplied by in the loop the line belongs to: 1, or less where that loop
    // would gain more than 1.
    double LoopFactor = 1.0;

    // One millisecond of the pan LFO: the gains for the pan it gives now, then the next phase.
    void MovePan();
};

// "MultiDelay": four stereo lines with their own lengths, feedback, pan and filter; each line's
// output can be routed into the others. Where the feedbacks with the routing, or with a filter's
// resonant peak, would make the lines of a loop feed one another more than they give back, the
// feedbacks of that loop act scaled together: down to a loop gain of 1 where the feedbacks and
// routing alone reach it, below unity where a filter lifts them past it. Lines that do not feed
// one another are separate loops, each held on its own. What it stores stays within
// +-kLineLimit.
class TSynthCardEffect : public TSynthCardDelay {
public:
    static constexpr int32_t kLines = 4;
    static constexpr int32_t kRoutes = kLines * (kLines - 1);
    enum : int32_t {
        kDry = 10,
        kWet,
        kUnit,
        kLength1,
        kFeedback1 = kLength1 + kLines,
        kPan1 = kFeedback1 + kLines,
        kPanModAmt1 = kPan1 + kLines,
        kPanModFrq1 = kPanModAmt1 + kLines,
        kRoute = kPanModFrq1 + kLines, // "Dly1To2", "Dly1To3", "Dly1To4", "Dly2To1", ...
        kFilter1 = kRoute + kRoutes,
        kFilterType1 = kFilter1 + kLines,
        kCutoff1 = kFilterType1 + kLines,
        kQ1 = kCutoff1 + kLines,
        kBandwidth1 = kQ1 + kLines,
        kParamCount = kBandwidth1 + kLines
    };
    // The editor panels of line Line (0..3): its delay panel, and the filter panel inside it.
    static constexpr int32_t DelayPanel(int32_t Line) { return kSecondPanel + 2 * Line; }
    static constexpr int32_t FilterPanel(int32_t Line) { return DelayPanel(Line) + 1; }

    TSynthCardEffect();
    // Takes the pending length of each line; a line whose length changed starts empty.
    void UpdateBuffers() override;
    void UpdateLength() override;
    void ProcessSamples() override;

    std::array<TMultiLine, kLines> Lines;
    // Route[k][j]: the gain with which line j's output is added into line k; "Dly"k"To"j sets it.
    std::array<std::array<double, kLines>, kLines> Route{};
    bool Routed = false; // some gain of Route is not 0

protected:
    std::span<const TUnitParam> UnitParams() const override;
    // "Multi-Delay", then the delay panels of the lines in two rows of two, each with its "Flt"
    // panel inside at its right.
    std::vector<TUnitPanel> EditorPanels() const override;
    void ContextChanged() override;
    void ParameterChanged(int32_t Index) override;
    void ProgramLoaded(int32_t Index, int32_t Version) override;

private:
    void UpdateLineLength(int32_t Line);
    // Each line's LoopFactor from the feedbacks, the routing and the loop gains of the filters
    // switched on.
    void UpdateLoop();
    void SetLineParameter(int32_t Index, float Value);
};

} // namespace FXMultiDelay1

TDSPPLuginX* const* CreateFXMultiDelay1();
