/*
 * Runs a bank of filters per channel over the same input block and mixes their outputs with
 * weights that rise and fall around a loop. Length, count, tempo and context changes lead to
 * Rebuild, which turns the slot lengths into loop shares and start phases; block processing
 * advances those phases and carries them into the next block. Rebuild reads Context, so one must
 * be set before a length or count changes, and AllocResources must come before the first block.
 */
#include "universalfx/xfilter_section.h"

#include "dsp/signal_constants.h"
#include "universalfx/xfilter_window.h"

#include <algorithm>

namespace XFilterLine {
namespace {

constexpr int32_t kMaxShiftMs = 255;

} // namespace
} // namespace XFilterLine

TZulkXFilter::TZulkXFilter() {
    for (auto* bank : {&LeftSlots, &RightSlots})
        for (TXFilterSlot& slot : *bank)
            slot.Filter.ShareContext();
}

void TZulkXFilter::SetFilterCount(int32_t value) {
    if (value == FilterCount)
        return;
    FilterCount = std::min(value, kMaxFilters);
    Rebuild();
}

void TZulkXFilter::SetFilterLength(bool right, int32_t index, int32_t value) {
    TXFilterSlot& slot = (right ? RightSlots : LeftSlots)[index];
    if (value == slot.Length)
        return;
    slot.Length = value;
    Rebuild();
}

void TZulkXFilter::SetShift(double value) {
    if (value == Shift)
        return;
    Shift = value;
    // No Rebuild here: the slots' phases do not depend on the shift, so the fades run on
    // undisturbed.
    UpdateCoefficients();
}

void TZulkXFilter::RebuildChannel(std::array<TXFilterSlot, kMaxFilters>& bank, float& total,
                                  int32_t& loopLength, double& phaseStep) {
    const double perMs = Context->SamplesPerMs;
    total = 0.0f;
    for (int32_t k = 0; k < FilterCount; ++k) {
        TXFilterSlot& slot = bank[k];
        slot.LenMs = TempoSync ? slot.Length * MsPerTick : static_cast<float>(slot.Length);
        slot.LenSamples = RoundToInt3(perMs * slot.LenMs);
        total += slot.LenMs;
    }
    // At least one sample, so that no filters or zero lengths do not divide by zero and the phase
    // step never exceeds 1.
    loopLength = std::max(RoundToInt3(perMs * total), 1);
    phaseStep = 1.0 / loopLength;
    float start = 0.0f;
    for (int32_t k = 0; k < FilterCount; ++k) {
        TXFilterSlot& slot = bank[k];
        slot.Width = static_cast<float>(slot.LenSamples) / loopLength;
        slot.Start = start;
        slot.Center = slot.Width * 0.5f + slot.Start;
        // The fade peaks at phase 0.5, so this start makes a slot reach it at its own centre. Four
        // equal lengths give widths of 0.25, centres 0.125, 0.375, 0.625 and 0.875, and phases
        // 0.375, 0.125, 0.875 and 0.625 after the wrap.
        slot.Phase = 0.5f - slot.Center;
        if (slot.Phase < 0)
            slot.Phase += 1;
        start += slot.Width;
    }
}

void TZulkXFilter::Rebuild() {
    UpdateCoefficients();
    RebuildChannel(LeftSlots, LoopTotalLeft, LoopLenLeft, PhaseStepLeft);
    RebuildChannel(RightSlots, LoopTotalRight, LoopLenRight, PhaseStepRight);
}

void TZulkXFilter::AllocResources() {
    TDSPStereoEffect::AllocResources();
    MaxLen = Context->SamplesPerMs * XFilterLine::kMaxShiftMs;
    LineLeft.Allocate(MaxLen);
    LineRight.Allocate(MaxLen);
    SumBuffer.assign(kWorkBufferLength, 0.0);
}

void TZulkXFilter::FreeResources() {
    LineLeft.Free();
    LineRight.Free();
    SumBuffer = {};
    TDSPStereoEffect::FreeResources();
}

void TZulkXFilter::SetContext(TDSPContext* ctx) {
    TDSPStereoEffect::SetContext(ctx);
    for (auto* bank : {&LeftSlots, &RightSlots})
        for (TXFilterSlot& slot : *bank)
            slot.Filter.SetContext(Context);
    Rebuild();
}

void TZulkXFilter::UpdateCoefficients() {
    TDSPStereoEffect::UpdateCoefficients();
    // Before allocation MaxLen is 0, and the limit passed on is then 1 rather than -1.
    SetShiftLines(LineLeft, LineRight, Shift, Context->SamplesPerMs, std::max(MaxLen - 1, 1));
}

void TZulkXFilter::UpdateTickTime() {
    TDSPStereoEffect::UpdateTickTime();
    Rebuild();
}

void TZulkXFilter::ResetLFOs() {
    Rebuild();
}

void TZulkXFilter::ClearBuffers() {
    LineLeft.Clear();
    LineRight.Clear();
}

void TZulkXFilter::AddSlot(TXFilterSlot& slot, const double* filtered, double* sum, double phaseStep,
                           int32_t count) const {
    if (LoopMode == 0) {
        // The plain sum leaves Phase untouched, so a later switch to a fading mode resumes where
        // the loop stopped.
        for (int32_t i = 0; i < count; ++i)
            sum[i] += filtered[i];
        return;
    }
    const bool windowed = LoopMode == 1;
    const float step = static_cast<float>(phaseStep);
    // Narrow slots are weighted almost by t itself, while a slot with half the loop or more gets t
    // squared. With a share of 0.25, t = 0.5 gives 0.5 * (1 - 0.5 * 0.5) = 0.375.
    const double width = std::min(2.0 * slot.Width, 1.0);
    float phase = slot.Phase;
    for (int32_t i = 0; i < count; ++i) {
        double t = phase < 0.5f ? 2.0 * phase : 2.0 * (1.0 - phase);
        if (windowed)
            t = XFilterWindow(t);
        phase += step;
        // One subtraction is enough, as the step is at most 1; it keeps t within 0..1 for the
        // window table.
        if (phase > 1)
            phase -= 1;
        sum[i] += filtered[i] * (t * (1 - (1 - t) * width));
    }
    slot.Phase = phase;
}

void TZulkXFilter::ProcessChannel(std::array<TXFilterSlot, kMaxFilters>& bank, double* io, TShiftLine& line,
                                  double phaseStep, double wetGain, double dryGain) {
    // Each filter runs over the whole block at once; the filters' shares are added in slot order,
    // so every sum is the one that sample by sample gives.
    const double* noise = DenormalNoise;
    const int32_t count = Context->MsLength;
    // Both channels borrow these work buffers in turn, so io must not overlap them: the last loop
    // reads it again for the dry share, which bypasses InputGain.
    double* input = LeftBuffer.data();
    double* filtered = RightBuffer.data();
    double* sum = SumBuffer.data();
    for (int32_t i = 0; i < count; ++i) {
        input[i] = (io[i] + noise[i]) * InputGain;
        sum[i] = 0.0;
    }
    for (int32_t k = 0; k < FilterCount; ++k) {
        bank[k].Filter.ProcessRun(input, filtered, count);
        AddSlot(bank[k], filtered, sum, phaseStep, count);
    }
    for (int32_t i = 0; i < count; ++i) {
        const double a = io[i] + noise[i];
        io[i] = line.Step(sum[i] * wetGain + a * dryGain + noise[i]);
    }
}

void TZulkXFilter::ProcessStereo(double* left, double* right) {
    ProcessChannel(LeftSlots, left, LineLeft, PhaseStepLeft, OutWetLeft, OutDryLeft);
    ProcessChannel(RightSlots, right, LineRight, PhaseStepRight, OutWetRight, OutDryRight);
}
