#pragma once

#include "dsp/dsp_control.h"
#include "dsp/numeric_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

// Base of every filter: three parameters (Cutoff in Hz, Resonance and a class-specific
// Bandwidth), each mapped into a working range of the class, and a per-sample recurrence in
// ProcessSample. Port 1 carries a cutoff and port 2 a resonance or bandwidth for the modulated
// block operations. A frequency in Hz is that frequency at every sample rate: a mapping that was
// drawn up against the 22050 Hz Nyquist of 44.1 kHz divides by the current Nyquist instead.
class TDSPCustomFilter : public TDSPControl {
public:
    TDSPCustomFilter();

    void SetContext(TDSPContext* ctx) override;
    void AllocResources() override;
    void FreeResources() override;
    void ClearPointers() override;
    // One block; output magnitudes below 2^-1015 are written as 0.
    void Process() override;
    void UpdateCoefficients() override;
    void ProcessConnected() override;
    void ProcessConnectedSample() override;

    // Each stores the value clamped to its range and recomputes; the current value changes
    // nothing (neither the coefficients nor the state).
    virtual void SetCutoff(double value);
    virtual void SetResonance(double value);
    // Block operations that first take their parameters from element 0 of ports 1 and 2.
    virtual void ProcessModCutoff();
    virtual void ProcessModResonance();
    virtual void ProcessModCutoffResonance();
    virtual void ProcessModBandwidth();
    virtual void ProcessModCutoffBandwidth();
    // The same for the one sample DSPSampleIndex, reading every port at that index.
    virtual void ProcessModCutoffSample();
    virtual void ProcessModResonanceSample();
    virtual void ProcessModCutoffResonanceSample();
    virtual void ProcessModBandwidthSample();
    virtual void ProcessModBandwidthCutoffSample();
    virtual void SetBandwidth(double value);
    // The largest gain over all frequencies of the filter as now set, for a loop that holds it:
    // infinity where it rings on by itself. Worked out for the biquad sections; the other forms,
    // whose gain has no such closed form, answer 1 and leave a loop's gain to its feedback.
    virtual double PeakGain() const { return 1.0; }
    // At least PeakGain, and cheap enough for a loop to ask every block while a modulation moves
    // the filter's settings: a closed form answers PeakGain; a form whose gain takes a search
    // answers from its table of gains (TPeakTable) while its coefficients change from one call to
    // the next, and PeakGain once they stay put. Allocates nothing.
    virtual double PeakGainBound() const { return PeakGain(); }
    // Whether the filter as set rings on or grows by itself, without its gain's search. Where
    // rounding leaves a pole too near the unit circle to tell, it does: the side on which a loop
    // is safe.
    virtual bool RingsOn() const { return std::isinf(PeakGain()); }
    // Whether the filter's own saturation holds it where its small-signal response rings on by
    // itself (PeakGain infinite): a tanh on the output holds all it gives within 1; a feedback
    // that saturates leaves it ringing at a bounded size, and a loud input meets the stages
    // without their resonance. A loop counts such a filter at its limit, a gain of 1, there.
    virtual bool SaturationHolds() const { return false; }

    void MapCutoff();
    void MapResonance();
    void MapBandwidth();

    // Cutoff as a fraction of the current Nyquist frequency, at most 1. At 44.1 kHz this is
    // Cutoff / 22050, the fraction every rate-relative mapping of the filters was drawn for.
    double CutoffFraction() const;
    // The 44.1 kHz Nyquist over the current one: turns a frequency that a mapping scales with
    // the rate back into the same Hz at every rate.
    double NyquistScale() const { return 22050.0 / Context->NyquistRate; }
    // Hz limited to the current Nyquist frequency (22050 Hz, the top of Cutoff, at 44.1 kHz).
    double AtMostNyquist(double hz) const;

    double Rate024 = 0.0;
    double Rate001 = 0.0;
    double RatePi = 0.0;
    double Rate2Pi = 0.0;
    double PiOverRate = 0.0;
    double TwoPiOverRate = 0.0;
    double TwoOverRate = 0.0;
    double Coef1 = 0.0;
    double Coef2 = 0.0;
    double BandOutMin = 0.001;
    double BandOutMax = 22050.0;
    double Cutoff = 8000.0;
    double Resonance = 0.001;
    double Bandwidth = 0.5;
    double* ExtraBuffer1 = nullptr;
    double* ExtraBuffer2 = nullptr;
    double* ExtraBuffer3 = nullptr;
    int16_t Mode = 0;
    bool UseBandAsOffset = false;
    double FreqValue = 0.0;
    double ResValue = 0.0;
    double BandValue = 0.0;
    double ResOutMin = 0.001;
    double ResOutMax = 0.999;
    double FreqOutMin = 10.001;
    double FreqOutMax = 16384.0;
    bool LockUpdates = false;

protected:
    // The working ranges of the frequency and the resonance.
    void SetRanges(double freqMin, double freqMax, double resMin, double resMax);
    // Stores value clamped to [min, max] in field and recomputes, unless it is the current value.
    void SetClamped(double& field, double value, double min, double max);
    // The modulated block: from port 0 into the output buffer with the denormal flush.
    void ProcessModulatedBlock();
    // One block from source into the output buffer, flushing tiny outputs when asked.
    void RunBlock(const double* source, bool flush);

private:
    // The rate values, from the current context; also at construction, so that a filter used
    // before it is given a context designs at the default rate instead of at rate 0.
    void UpdateRateValues();

    std::unique_ptr<double[]> ExtraMem[3];
};

// Gives a filter family whose recurrence is the inline Tick of Self its per-sample, run and
// in-place buffer operations, so that a buffer runs without a virtual call per sample.
template <class Self, class Base = TDSPCustomFilter> class TTickFilter : public Base {
public:
    void ProcessSample() override { this->Output = static_cast<Self*>(this)->Tick(this->Input); }
    void ProcessRun(const double* source, double* target, int32_t count) override {
        if (count <= 0)
            return;
        const double lastInput = source[count - 1];
        TickRun(source, target, count);
        this->Input = lastInput;
        this->Output = target[count - 1];
    }
    void ProcessBuffer(double* buffer) override { TickRun(buffer, buffer, this->Context->MsLength); }

private:
    // The samples pass through local chunks: a store through the caller's pointer could be a
    // store into the filter's own state, and would make the compiler write and read the state
    // back at every sample instead of keeping it in registers.
    void TickRun(const double* source, double* target, int32_t count) {
        constexpr int32_t kChunk = 64;
        double in[kChunk], out[kChunk];
        Self& self = *static_cast<Self*>(this);
        for (int32_t start = 0; start < count; start += kChunk) {
            const int32_t n = std::min(kChunk, count - start);
            std::copy_n(source + start, n, in);
            for (int32_t i = 0; i < n; ++i)
                out[i] = self.Tick(in[i]);
            std::copy_n(out, n, target + start);
        }
    }
};
