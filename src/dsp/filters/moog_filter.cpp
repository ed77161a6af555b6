#include "dsp/filters/moog_filter.h"

#include "dsp/numeric_helpers.h"

#include <algorithm>
#include <xmmintrin.h>

namespace {

// The denormal-operand flag of the SSE status register.
constexpr unsigned kDenormalFlag = 0x0002;

} // namespace

void TMoogFilter::SetContext(TDSPContext* ctx) {
    TDSPCustomFilter::SetContext(ctx);
    MaxFreq = Context->SampleRate * 0.25;
    HalfRadPerHz = 6.28319 / (2.0 * Context->SampleRate);
}

void TMoogFilter::UpdateCoefficients() {
    k = Resonance * 4.2;
    double hz = std::min(Cutoff, 16384.0) * (1.0 / 16384.0) * MaxFreq * NyquistScale();
    LimitDouble(hz, 10.0, MaxFreq);
    f = hz * HalfRadPerHz;
}

void TMoogFilter::Reset() {
    TDSPCustomFilter::Reset();
    x_prev = b_prev = g_prev = fb = 0.0;
    std::fill(std::begin(s), std::end(s), 0.0);
    std::fill(std::begin(z), std::end(z), 0.0);
    std::fill(std::begin(w), std::end(w), 0.0);
}

double TMoogFilter::Tick(double x) {
    const double b = f - 1.0;
    const double g = f * 0.7692307692307693;
    const double bAvg = (b + b_prev) * 0.5;
    const double gAvg = (g + g_prev) * 0.5;
    b_prev = b;
    g_prev = g;
    // First half-step, from the mean of this and the previous input.
    double t = ((x + x_prev) * 0.5 - fb) * gAvg;
    double y = 0.0;
    for (int i = 0; i < 4; ++i) {
        y = t + s[i];
        z[i] = 0.3 * t - bAvg * y;
        t = gAvg * y;
    }
    // Second half-step, from this input.
    double j = x - k * y;
    for (int i = 0; i < 4; ++i) {
        const double l = g * j;
        j = l + z[i];
        s[i] = w[i];
        w[i] = 0.3 * l - b * j;
    }
    fb = k * j;
    x_prev = x;
    return j;
}

void TMoogFilter::ProcessBuffer(double* buffer) {
    _mm_setcsr(_mm_getcsr() & ~kDenormalFlag);
    TTickFilter::ProcessBuffer(buffer);
    if (_mm_getcsr() & kDenormalFlag)
        Reset();
}
