#pragma once

#include "dsp/filters/multi_filter.h"
#include "universalfx/shift_line.h"
#include "universalfx/stereo_effect.h"

#include <array>
#include <cstdint>
#include <vector>

// One filter of the filter loop with its place in the loop.
struct TXFilterSlot {
    TDSPMultiFilter Filter;
    float Width = 0.0f; // share of the loop
    int32_t LenSamples = 0;
    float LenMs = 0.0f;
    float Phase = 0.0f;
    float Center = 0.0f;
    float Start = 0.0f;
    int32_t Length = 90; // milliseconds, or ticks under TempoSync
};

// The filter-loop section: up to four filters per channel run side by side, and a loop as long
// as their lengths together fades each one in and out in turn, the filter of a slot loudest in
// the middle of its own segment. A shift line offsets one channel against the other.
class TZulkXFilter : public TDSPStereoEffect {
public:
    static constexpr int32_t kMaxFilters = 4;

    TZulkXFilter();

    // At most four; an unchanged value does nothing.
    void SetFilterCount(int32_t value);
    // The length of filter index (0..3) of the left or the right channel; an unchanged value
    // does nothing.
    void SetFilterLength(bool right, int32_t index, int32_t value);
    // Milliseconds; a positive shift delays the right channel.
    void SetShift(double value);
    // 0 sums the filters, 1 cross-fades them through the window, others with a plain triangle.
    void SetLoopMode(int32_t value) { LoopMode = value; }
    // Slot lengths, widths and phases from the lengths; the loop restarts.
    void Rebuild();

    void AllocResources() override;
    void FreeResources() override;
    void SetContext(TDSPContext* ctx) override;
    void UpdateCoefficients() override;
    void UpdateTickTime() override;
    void ResetLFOs() override;
    void ClearBuffers() override;
    void ProcessStereo(double* left, double* right) override;

    int32_t MaxLen = 0;
    int32_t LoopMode = 1;
    double Shift = 0.0;
    int32_t FilterCount = 4;
    float LoopTotalLeft = 0.0f;
    float LoopTotalRight = 0.0f;
    int32_t LoopLenLeft = 1;
    int32_t LoopLenRight = 1;
    double PhaseStepLeft = 1.0;
    double PhaseStepRight = 1.0;
    TShiftLine LineLeft;
    TShiftLine LineRight;
    std::array<TXFilterSlot, kMaxFilters> LeftSlots;
    std::array<TXFilterSlot, kMaxFilters> RightSlots;

private:
    void RebuildChannel(std::array<TXFilterSlot, kMaxFilters>& bank, float& total, int32_t& loopLength,
                        double& phaseStep);
    // One channel's block in place: its filters faded (or summed), then its shift line.
    void ProcessChannel(std::array<TXFilterSlot, kMaxFilters>& bank, double* io, TShiftLine& line,
                        double phaseStep, double wetGain, double dryGain);
    // Adds one slot's filter output for the block, weighted by its place in the loop, to sum.
    void AddSlot(TXFilterSlot& slot, const double* filtered, double* sum, double phaseStep,
                 int32_t count) const;

    // The faded sum of a channel's filters over one block.
    std::vector<double> SumBuffer;
};
