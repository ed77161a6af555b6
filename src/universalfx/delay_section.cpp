/*
 * Runs a two-channel echo one block at a time, in two passes over the circular lines. The first
 * pass reads the delayed samples, writes the output and collects what each channel feeds back; the
 * filters then work on those collected blocks, and the second pass stores them, crossed between
 * the channels. Length, tempo and context changes go through UpdateCoefficients, which keeps both
 * positions inside their lines, as ProcessStereo relies on. Feedback changes need no such step,
 * because LoopScales reads them anew for each block.
 */
#include "universalfx/delay_section.h"

#include "dsp/loop_gain.h"
#include "dsp/signal_constants.h"
#include "universalfx/shift_line.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kMaxDelayLineMs = 4100;

double Limited(float value) {
    return std::clamp<double>(value, -1.0, 1.0);
}

} // namespace

TZulkDelay::TZulkDelay() {
    TempoSync = true;
    Filter1.ShareContext();
    Filter2.ShareContext();
}

void TZulkDelay::SetLengthLeft(int32_t value) {
    if (value == LengthLeft)
        return;
    LengthLeft = value;
    UpdateCoefficients();
}

void TZulkDelay::SetLengthRight(int32_t value) {
    if (value == LengthRight)
        return;
    LengthRight = value;
    UpdateCoefficients();
}

void TZulkDelay::SetFeedbackLeft(float value) {
    FeedbackLeft = Limited(value);
}

void TZulkDelay::SetFeedbackRight(float value) {
    FeedbackRight = Limited(value);
}

void TZulkDelay::SetLeftToRight(float value) {
    if (value == CrossLeftToRight)
        return;
    CrossLeftToRight = Limited(value);
    UpdateCoefficients();
}

void TZulkDelay::SetRightToLeft(float value) {
    if (value == CrossRightToLeft)
        return;
    CrossRightToLeft = Limited(value);
    UpdateCoefficients();
}

void TZulkDelay::AllocResources() {
    TDSPStereoEffect::AllocResources();
    // UpdateCoefficients below takes its length limit from MaxLen, so this has to be set first.
    MaxLen = Context->SamplesPerMs * kMaxDelayLineMs;
    LineLeft = TZeroedLine(static_cast<size_t>(MaxLen) + 16);
    LineRight = TZeroedLine(static_cast<size_t>(MaxLen) + 16);
    FeedbackBufLeft.assign(kWorkBufferLength, 0.0);
    FeedbackBufRight.assign(kWorkBufferLength, 0.0);
    UpdateCoefficients();
}

void TZulkDelay::FreeResources() {
    LineLeft = {};
    LineRight = {};
    FeedbackBufLeft = {};
    FeedbackBufRight = {};
    TDSPStereoEffect::FreeResources();
}

void TZulkDelay::SetContext(TDSPContext* ctx) {
    TDSPStereoEffect::SetContext(ctx);
    Filter1.SetContext(Context);
    Filter2.SetContext(Context);
    UpdateCoefficients();
}

void TZulkDelay::UpdateCoefficients() {
    TDSPStereoEffect::UpdateCoefficients();
    const double perMs = Context->SamplesPerMs;
    const double k = TempoSync ? MsPerTick * perMs : perMs;
    // While MaxLen is still 0 the limit is 1, not -1. With TempoSync, 100 ticks of 5 ms at 48
    // samples per millisecond ask for 24000 samples.
    const int32_t longest = std::max(MaxLen - 1, 1);
    LineLenLeft = LineSamples(LengthLeft * k, longest);
    LineLenRight = LineSamples(LengthRight * k, longest);
    // A shortened line can leave its position past the new end, and the next block would read
    // there before wrapping. The stored samples stay.
    if (PosLeft >= LineLenLeft)
        PosLeft = 0;
    if (PosRight >= LineLenRight)
        PosRight = 0;
    LongestDelayMs =
        Context->SamplesPerMs > 0 ? std::max(LineLenLeft, LineLenRight) / Context->SamplesPerMs : 0;
}

void TZulkDelay::UpdateTickTime() {
    TDSPStereoEffect::UpdateTickTime();
    UpdateCoefficients();
}

void TZulkDelay::ClearBuffers() {
    LineLeft.Clear();
    LineRight.Clear();
}

void TZulkDelay::ProcessStereo(double* left, double* right) {
    const int32_t count = Context->MsLength;
    const double* noise = DenormalNoise;
    double* lineL = LineLeft.data();
    double* lineR = LineRight.data();
    double* feedL = FeedbackBufLeft.data();
    double* feedR = FeedbackBufRight.data();
    // The first pass moves PosLeft and PosRight on, so the write pass needs the starting points to
    // store each sample where its delayed value was read.
    const int32_t startLeft = PosLeft, startRight = PosRight;
    const TLoopScales scales = LoopScales();
    const double feedbackL = FeedbackLeft * scales.Left, feedbackR = FeedbackRight * scales.Right;
    for (int32_t i = 0; i < count; ++i) {
        const double xL = left[i] + noise[i];
        const double yL = lineL[PosLeft];
        // With InputGain 1, feedback 0.5 and no filter or cross-feed, an input of 1 into a silent
        // line stores 0.5, and 0.25 on the next round.
        feedL[i] = (xL * InputGain + yL) * feedbackL;
        left[i] = yL * OutWetLeft + xL * OutDryLeft;
        const double xR = noise[i] + right[i];
        const double yR = lineR[PosRight];
        feedR[i] = (xR * InputGain + yR) * feedbackR;
        right[i] = yR * OutWetRight + xR * OutDryRight;
        if (++PosLeft >= LineLenLeft)
            PosLeft = 0;
        if (++PosRight >= LineLenRight)
            PosRight = 0;
    }
    if (Filter1Power)
        Filter1.ProcessBuffer(feedL);
    if (Filter2Power)
        Filter2.ProcessBuffer(feedR);
    int32_t p = startLeft, q = startRight;
    for (int32_t i = 0; i < count; ++i) {
        // Both feed buffers are complete and filtered by now, so each line gets the other
        // channel's signal from the same sample and neither channel goes first.
        lineL[p] = std::clamp(feedR[i] * CrossRightToLeft + feedL[i], -kLineLimit, kLineLimit);
        lineR[q] = std::clamp(feedL[i] * CrossLeftToRight + feedR[i], -kLineLimit, kLineLimit);
        if (++p >= LineLenLeft)
            p = 0;
        if (++q >= LineLenRight)
            q = 0;
    }
}

TZulkDelay::TLoopScales TZulkDelay::LoopScales() const {
    // Each line takes its own channel's feedback and the other's through the cross-feed, each
    // after that channel's filter. Taken once a block, it follows the filters' settings however
    // they reach them, modulated ones too, and modulated feedbacks; the filters' bounds keep that
    // a look-up while a modulation moves them.
    const double filterL = Filter1Power ? Filter1.LoopGainBound() : 1.0;
    const double filterR = Filter2Power ? Filter2.LoopGainBound() : 1.0;
    const double intoLeft = CrossRightToLeft * FeedbackRight;
    const double intoRight = CrossLeftToRight * FeedbackLeft;
    if (intoLeft == 0.0 || intoRight == 0.0) {
        // No loop runs through both lines: what one channel gives the other is only input there.
        const double left = std::abs(FeedbackLeft), right = std::abs(FeedbackRight);
        return {HeldLoopScale(left * filterL, left), HeldLoopScale(right * filterR, right)};
    }
    // Rows are the receiving line, columns the source channel. Feedbacks of 0.8 with both
    // cross-feeds at 0.5 give rows 0.8, 0.4 and 0.4, 0.8, so equal signals in both lines would
    // return 1.2 times as large.
    const TLoopGains unfiltered{{{FeedbackLeft, intoLeft, 0}, {intoRight, FeedbackRight, 0}, {0, 0, 0}}};
    TLoopGains filtered = unfiltered;
    for (auto& row : filtered) {
        // A channel's filter acts before its signal splits between the two lines, so its bound
        // scales a whole column.
        row[0] *= filterL;
        row[1] *= filterR;
    }
    const double scale = HeldLoopScale(LoopGain(filtered), LoopGain(unfiltered));
    return {scale, scale};
}
