/*
 * Forwards settings, samples, runs and blocks to one replaceable filter. A type change takes the
 * lock, saves the old filter's parameters, frees it, then builds and initialises its successor and
 * hands the parameters on. Process and the gain queries test Ready as well as the pointer, while
 * the other paths test the pointer alone.
 */
#include "dsp/filters/multi_filter.h"

#include "dsp/filters/filter_types.h"
#include "dsp/numeric_helpers.h"
#include "platform/dsp_lock.h"

#include <algorithm>
#include <cmath>

TDSPMultiFilter::TDSPMultiFilter() {
    SetBuffered(false);
    // FilterTypeValue starts at 123, so 0 gets past the early return and builds the first filter.
    // During construction NewFilter resolves to this class's version, not to an override in a
    // derived class.
    SetFilterType(0.0);
    Enabled = true;
}

void TDSPMultiFilter::SetFilterType(double value) {
    if (value == FilterTypeValue)
        return;
    TDspLockGuard lock;
    try {
        Ready = false;
        FilterTypeValue = value;
        LimitDouble(FilterTypeValue, 0, kFilterTypeCount - 1);
        FilterType = static_cast<int16_t>(RoundToInt3(FilterTypeValue));
        CreateFilter();
        Ready = true;
    } catch (...) {
        // Ready is still false here, so Process copies its input through; the exception does not
        // reach the caller.
        Filter.reset();
    }
}

std::unique_ptr<TDSPCustomFilter> TDSPMultiFilter::NewFilter(int type) {
    return CreateFilterOfType(type);
}

void TDSPMultiFilter::CreateFilter() {
    const bool hadFilter = Filter != nullptr;
    double cutoff = 0.0, resonance = 0.0, bandwidth = 0.0;
    if (hadFilter) {
        cutoff = Filter->Cutoff;
        resonance = Filter->Resonance;
        bandwidth = Filter->Bandwidth;
        Filter.reset();
    }
    Filter = NewFilter(FilterType);
    InitFilter();
    // A first filter has no predecessor to take parameters from and keeps its own defaults.
    if (!hadFilter)
        return;
    Filter->SetBuffered(Buffered);
    Filter->SetCutoff(cutoff);
    Filter->SetResonance(resonance);
    Filter->SetBandwidth(bandwidth);
}

void TDSPMultiFilter::InitFilter() {
    if (!Filter)
        return;
    if (SharesContext)
        Filter->ShareContext();
    Filter->SetBuffered(Buffered);
    Filter->SetContext(Context);
    Filter->Reset();
    Filter->UpdateCoefficients();
}

void TDSPMultiFilter::SetBuffered(bool value) {
    TDSPControl::SetBuffered(value);
    if (Filter)
        Filter->SetBuffered(value);
}

void TDSPMultiFilter::SetContext(TDSPContext* ctx) {
    TDSPControl::SetContext(ctx);
    if (!Filter)
        return;
    Filter->SetBuffered(Buffered);
    Filter->SetContext(ctx);
}

void TDSPMultiFilter::Reset() {
    TDSPControl::Reset();
    if (Filter)
        Filter->Reset();
}

void TDSPMultiFilter::ProcessSample() {
    if (!Filter) {
        Output = Input;
        return;
    }
    Filter->Input = Input;
    Filter->ProcessSample();
    Output = Filter->Output;
}

void TDSPMultiFilter::ProcessRun(const double* source, double* target, int32_t count) {
    if (!Filter) {
        TDSPControl::ProcessRun(source, target, count);
        return;
    }
    if (count <= 0)
        return;
    Filter->ProcessRun(source, target, count);
    Input = Filter->Input;
    Output = Filter->Output;
}

void TDSPMultiFilter::Process() {
    const int32_t count = Context->BlockLength;
    if (!Ready || !Filter) {
        std::copy_n(InBuffer, count, OutBuffer);
        return;
    }
    TDSPCustomFilter& filter = *Filter;
    for (int32_t i = 0; i < count; ++i) {
        filter.Input = InBuffer[i];
        filter.ProcessSample();
        OutBuffer[i] = filter.Output;
    }
}

void TDSPMultiFilter::ProcessBuffer(double* buffer) {
    if (Enabled && Filter)
        Filter->ProcessBuffer(buffer);
}

double TDSPMultiFilter::PeakGain() const {
    return Ready && Filter ? std::max(Filter->PeakGain(), 1.0) : 1.0;
}

double TDSPMultiFilter::LoopGain() const {
    const double peak = PeakGain();
    // An infinite peak implies that Filter exists, since PeakGain gives 1 without one, so the
    // pointer needs no test of its own.
    return std::isinf(peak) && Filter->SaturationHolds() ? 1.0 : peak;
}

double TDSPMultiFilter::LoopGainBound() const {
    if (!Ready || !Filter)
        return 1.0;
    const double bound = std::max(Filter->PeakGainBound(), 1.0);
    // An infinite bound can come from a table node that rings where the actual setting does not,
    // so RingsOn must confirm the ringing before the filter counts as 1.
    return std::isinf(bound) && Filter->SaturationHolds() && Filter->RingsOn() ? 1.0 : bound;
}
