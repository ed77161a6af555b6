#pragma once

#include "dsp/filters/dsp_custom_filter.h"

#include <cstdint>
#include <memory>

// Owns one filter and replaces it by the class of a type number 0..50 (see CreateFilterOfType).
// The owner sets the filter's parameters through Filter between blocks; a type change swaps the
// object under the global DSP lock and carries Cutoff, Resonance and Bandwidth over. While no
// filter is ready the selector passes its input through.
class TDSPMultiFilter : public TDSPControl {
public:
    TDSPMultiFilter();

    // Rounds the value (ties to even) within 0..50 and swaps the filter; the current value does
    // nothing. Runs under the DSP lock; a failed swap leaves no filter and the selector not Ready.
    void SetFilterType(double value);
    // Gives the filter this selector's buffering and context, clears it and computes its
    // coefficients.
    void InitFilter();

    void SetBuffered(bool value) override;
    void SetContext(TDSPContext* ctx) override;
    void Reset() override;
    void UpdateCoefficients() override { InitFilter(); }
    void ProcessSample() override;
    void ProcessRun(const double* source, double* target, int32_t count) override;
    void Process() override;
    void ProcessBuffer(double* buffer) override;
    // The largest gain over all frequencies of the filter as set, at least 1 (also while no filter
    // is ready and the selector passes its input through): the most a loop that holds it gains
    // above what its feedback gives. A filter that only lowers the gain leaves it to the feedback.
    double PeakGain() const;
    // The gain a loop that holds the filter counts it at: PeakGain, but 1 where a small-signal
    // response that rings on by itself is held by the filter's own saturation (SaturationHolds).
    // Such a filter runs at its limit whatever the loop feeds it, which is no gain; the loop keeps
    // its feedbacks, and the filter's limit with the lines' own holds what it carries.
    double LoopGain() const;
    // At least LoopGain, from the filter's PeakGainBound: cheap enough for a loop to ask every
    // block while a modulation moves the filter. Where no finite bound is known, a filter that
    // rings on by itself and that its saturation holds counts at 1, as in LoopGain; any other
    // counts at infinity.
    double LoopGainBound() const;

    bool Enabled = false;
    double FilterTypeValue = 123.0;
    int16_t FilterType = 0;
    bool Ready = false;
    std::unique_ptr<TDSPCustomFilter> Filter;

protected:
    // A new filter of the type; the selector's seam for creation.
    virtual std::unique_ptr<TDSPCustomFilter> NewFilter(int type);

private:
    void CreateFilter();
};
