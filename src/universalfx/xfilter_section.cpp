#include "universalfx/xfilter_section.h"

#include "dsp/signal_constants.h"
#include "universalfx/xfilter_window.h"

#include <algorithm>

namespace {

constexpr int32_t kMaxShiftMs = 255;

} // namespace

TZulkXFilter::TZulkXFilter() {
    for (auto* slots : {&LeftSlots, &RightSlots})
        for (TXFilterSlot& slot : *slots)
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
    UpdateCoefficients();
}

void TZulkXFilter::RebuildChannel(std::array<TXFilterSlot, kMaxFilters>& slots, float& total,
                                  int32_t& loopLength, double& phaseStep) {
    const double perMs = Context->SamplesPerMs;
    total = 0.0f;
    for (int32_t k = 0; k < FilterCount; ++k) {
        TXFilterSlot& slot = slots[k];
        slot.LenMs = TempoSync ? slot.Length * MsPerTick : static_cast<float>(slot.Length);
        slot.LenSamples = RoundToInt3(perMs * slot.LenMs);
        total += slot.LenMs;
    }
    loopLength = std::max(RoundToInt3(perMs * total), 1);
    phaseStep = 1.0 / loopLength;
    float start = 0.0f;
    for (int32_t k = 0; k < FilterCount; ++k) {
        TXFilterSlot& slot = slots[k];
        slot.Width = static_cast<float>(slot.LenSamples) / loopLength;
        slot.Start = start;
        slot.Center = slot.Width * 0.5f + slot.Start;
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
    MaxLen = Context->SamplesPerMs * kMaxShiftMs;
    LineLeft.Allocate(MaxLen);
    LineRight.Allocate(MaxLen);
}

void TZulkXFilter::FreeResources() {
    LineLeft.Free();
    LineRight.Free();
    TDSPStereoEffect::FreeResources();
}

void TZulkXFilter::SetContext(TDSPContext* ctx) {
    TDSPStereoEffect::SetContext(ctx);
    for (auto* slots : {&LeftSlots, &RightSlots})
        for (TXFilterSlot& slot : *slots)
            slot.Filter.SetContext(Context);
    Rebuild();
}

void TZulkXFilter::UpdateCoefficients() {
    TDSPStereoEffect::UpdateCoefficients();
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

double TZulkXFilter::RunSlots(std::array<TXFilterSlot, kMaxFilters>& slots, double input, double phaseStep) {
    double sum = 0.0;
    for (int32_t k = 0; k < FilterCount; ++k) {
        TXFilterSlot& slot = slots[k];
        double gain = 1.0;
        if (LoopMode != 0) {
            double t = slot.Phase < 0.5f ? 2.0 * slot.Phase : 2.0 * (1.0 - slot.Phase);
            if (LoopMode == 1)
                t = XFilterWindow(t);
            slot.Phase += static_cast<float>(phaseStep);
            if (slot.Phase > 1)
                slot.Phase -= 1;
            gain = t * (1 - (1 - t) * std::min(2.0 * slot.Width, 1.0));
        }
        TDSPMultiFilter& filter = slot.Filter;
        filter.Input = input;
        filter.ProcessSample();
        sum += filter.Output * gain;
    }
    return sum;
}

void TZulkXFilter::ProcessStereo(double* left, double* right) {
    const double* noise = DenormalNoise;
    const int32_t count = Context->MsLength;
    for (int32_t i = 0; i < count; ++i) {
        const double a = left[i] + noise[i];
        const double c = right[i] + noise[i];
        const double sumL = RunSlots(LeftSlots, a * InputGain, PhaseStepLeft);
        const double sumR = RunSlots(RightSlots, c * InputGain, PhaseStepRight);
        left[i] = LineLeft.Step(sumL * OutWetLeft + a * OutDryLeft + noise[i]);
        right[i] = LineRight.Step(sumR * OutWetRight + c * OutDryRight + noise[i]);
    }
}
