#pragma once

#include "dsp/zeroed_line.h"
#include "effects/filter_pair.h"
#include "effects/synthcard_delay.h"

#include <array>

struct TPostbackRecord;

namespace FXEchoDelay1 {

// "EchoDelay": three stereo lines fed into one another, line 1 as long as "Length" and lines 2
// and 3 that length times "Scale2" and "Scale3"; line 1 is filtered on its way round when the
// filter is on. The left and right channels mix their lines with different signs. With the three
// feedbacks near their ends the lines would feed one another more than they take in and grow
// without end: the feedbacks then act scaled together down to a loop gain of 1. A resonant
// filter on line 1 would lift the loop past unity by its peak: the feedbacks then act scaled
// down so that the loop with the filter's peak gains no more than the feedbacks alone, and
// below unity when they are. What the lines store stays within +-kLineLimit.
class TSynthCardEffect : public TSynthCardDelay {
public:
    enum : int32_t {
        kDry = 10,
        kWet,
        kUnit,
        kLength,
        kScale2,
        kScale3,
        kFeedback,
        kFeedback2,
        kFeedback3,
        kFilter,
        kFilterType,
        kCutoff,
        kQ,
        kBandwidth,
        kParamCount
    };
    enum : int32_t { kFilterPanel = kSecondPanel };
    static constexpr std::size_t kLines = 3;

    TSynthCardEffect();
    ~TSynthCardEffect() override;
    // Takes a pending length: lines 2 and 3 follow line 1 by their scales, each line at least one
    // sample; a line whose length changed starts empty. Lines that memory cannot hold (the longest
    // settings at the highest rates ask for gigabytes) are not taken: the unit keeps the lines,
    // lengths and positions it had and tells the user once on the window thread.
    void UpdateBuffers() override;
    void UpdateLength() override;
    void ProcessSamples() override;

    double Scale2 = 2.0;
    double Scale3 = 4.0;
    double Feedback2 = 0.0;
    double Feedback3 = 0.0;
    // What the three feedbacks of the left and of the right lines are multiplied by: 1, or less
    // where they, or they with the filter's peak, would make that channel's loop gain more than 1.
    // The channels never feed each other, so each is held on its own.
    double LoopFactorLeft = 1.0;
    double LoopFactorRight = 1.0;
    std::array<uint32_t, kLines> Pos{};
    std::array<uint32_t, kLines> Length{};
    std::array<TZeroedLine, kLines> Left;
    std::array<TZeroedLine, kLines> Right;
    TFilterPair Filters;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override;
    void ContextChanged() override;
    void ParameterChanged(int32_t Index) override;

private:
    void LinesRefused(const TPostbackRecord& Record);
    // The loop factors from the feedbacks and, when the filter is on, its gain in the loop
    // (LoopGain).
    void UpdateLoop();
};

} // namespace FXEchoDelay1

TDSPPLuginX* const* CreateFXEchoDelay1();
