#include "effects/fft_transform.h"

#include <algorithm>
#include <cmath>

namespace {

// The butterflies of one group for a run of twiddle factors: the upper values Re, Im and the
// lower ones LowRe, LowIm (step values further on) become their sum and difference.
void Butterflies(double* __restrict Re, double* __restrict Im, double* __restrict LowRe,
                 double* __restrict LowIm, const double* __restrict Wr, const double* __restrict Wi,
                 uint32_t Count) {
    for (uint32_t j = 0; j < Count; ++j) {
        const double tr = Wr[j] * LowRe[j] - Wi[j] * LowIm[j];
        const double ti = Wr[j] * LowIm[j] + Wi[j] * LowRe[j];
        LowRe[j] = Re[j] - tr;
        LowIm[j] = Im[j] - ti;
        Re[j] += tr;
        Im[j] += ti;
    }
}

} // namespace

void RadixTwoTransform(const double* SourceRe, const double* SourceIm, double* Re, double* Im, int32_t Bits,
                       double Angle) {
    const uint32_t n = 1u << Bits;
    // Target i takes source r, i bit-reversed (the same as source i going to target r): r counts
    // in reverse, adding one at the top bit and carrying downwards. Reading scattered and writing
    // in order is the faster way round.
    uint32_t r = 0;
    for (uint32_t i = 0; i < n; ++i) {
        Re[i] = SourceRe[r];
        Im[i] = SourceIm[r];
        uint32_t bit = n >> 1;
        while (bit != 0 && (r & bit) != 0) {
            r ^= bit;
            bit >>= 1;
        }
        r |= bit;
    }
    // Every group of len values takes the same twiddle factors: the sine recurrence makes each
    // factor once, a run of them at a time, and the run is applied to the butterflies of all the
    // groups. Made per group, the recurrence's chain of dependent steps set the pace.
    constexpr uint32_t kRun = 256;
    double runRe[kRun];
    double runIm[kRun];
    for (uint32_t len = 2; len <= n; len <<= 1) {
        const double a = Angle / len;
        const double d = std::sin(a);
        const double half = std::sin(a / 2);
        const double e = 2 * half * half;
        const uint32_t step = len / 2;
        double wr = 1.0;
        double wi = 0.0;
        for (uint32_t first = 0; first < step; first += kRun) {
            const uint32_t count = std::min(kRun, step - first);
            for (uint32_t j = 0; j < count; ++j) {
                runRe[j] = wr;
                runIm[j] = wi;
                const double nextWi = wi - (wi * e - wr * d);
                wr = wr - (wr * e + wi * d);
                wi = nextWi;
            }
            for (uint32_t k = first; k < n; k += len)
                Butterflies(Re + k, Im + k, Re + k + step, Im + k + step, runRe, runIm, count);
        }
    }
}
