#pragma once

#include "dsp/filters/multi_filter.h"
#include "dsp/zeroed_line.h"
#include "universalfx/stereo_effect.h"

#include <cstdint>
#include <vector>

// The stereo echo section: one circular line per channel of up to 4100 ms, lengths in tempo
// ticks (TempoSync, the default) or milliseconds, a feedback path per channel through an
// optional filter, and cross-feed of the feedback signals between the channels. What enters a
// line is (input x InputGain + delayed signal) x feedback, so the feedback also sets the level
// of the first echo. The lines are written back once per block, from the positions the block
// started at: a line shorter than a block repeats the previous block's last write. Where the
// feedbacks with the cross-feed, or with a filter's resonant peak, would make the lines give
// back more than they take, the feedbacks are scaled (see HeldLoopScale): together where each
// channel is cross-fed into the other, so that the two lines form one loop, and each on its own
// where they do not.
class TZulkDelay : public TDSPStereoEffect {
public:
    TZulkDelay();

    // Ticks or milliseconds; an unchanged value does nothing.
    void SetLengthLeft(int32_t value);
    void SetLengthRight(int32_t value);
    // Each -1..1.
    void SetFeedbackLeft(float value);
    void SetFeedbackRight(float value);
    void SetLeftToRight(float value);
    void SetRightToLeft(float value);
    void SetFilter1Power(bool value) { Filter1Power = value; }
    void SetFilter2Power(bool value) { Filter2Power = value; }

    void AllocResources() override;
    void FreeResources() override;
    void SetContext(TDSPContext* ctx) override;
    void UpdateCoefficients() override;
    void UpdateTickTime() override;
    void ClearBuffers() override;
    void ProcessStereo(double* left, double* right) override;

    double CrossLeftToRight = 0.0;
    double CrossRightToLeft = 0.0;
    bool Filter2Power = false;
    bool Filter1Power = false;
    int32_t MaxLen = 0;
    int32_t LineLenLeft = 1;
    int32_t LineLenRight = 1;
    int32_t LengthLeft = 100;
    int32_t LengthRight = 100;
    int32_t PosLeft = 0;
    int32_t PosRight = 0;
    double FeedbackLeft = 0.1;
    double FeedbackRight = 0.1;
    TDSPMultiFilter Filter1; // the left feedback path
    TDSPMultiFilter Filter2; // the right feedback path
    // The longer line in whole milliseconds; the owner keeps processing this long after the
    // input falls silent.
    int32_t LongestDelayMs = 0;

private:
    // What the left and the right feedback are multiplied by this block: 1, or less where the
    // loop of that line with the filters switched on would gain more than 1.
    struct TLoopScales {
        double Left;
        double Right;
    };
    TLoopScales LoopScales() const;

    std::vector<double> FeedbackBufLeft;
    std::vector<double> FeedbackBufRight;
    TZeroedLine LineLeft;
    TZeroedLine LineRight;
};
