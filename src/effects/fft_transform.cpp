#include "effects/fft_transform.h"

#include <cmath>

namespace {

uint32_t Reversed(uint32_t Index, int32_t Bits) {
    uint32_t result = 0;
    for (int32_t b = 0; b < Bits; ++b) {
        result = (result << 1) | (Index & 1);
        Index >>= 1;
    }
    return result;
}

} // namespace

void RadixTwoTransform(const double* SourceRe, const double* SourceIm, double* Re, double* Im, int32_t Bits,
                       double Angle) {
    const uint32_t n = 1u << Bits;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t r = Reversed(i, Bits);
        Re[r] = SourceRe[i];
        Im[r] = SourceIm[i];
    }
    for (uint32_t len = 2; len <= n; len <<= 1) {
        const double a = Angle / len;
        const double d = std::sin(a);
        const double half = std::sin(a / 2);
        const double e = 2 * half * half;
        const uint32_t step = len / 2;
        for (uint32_t k = 0; k < n; k += len) {
            double wr = 1.0;
            double wi = 0.0;
            for (uint32_t j = k; j < k + step; ++j) {
                const uint32_t m = j + step;
                const double tr = wr * Re[m] - wi * Im[m];
                const double ti = wr * Im[m] + wi * Re[m];
                Re[m] = Re[j] - tr;
                Im[m] = Im[j] - ti;
                Re[j] += tr;
                Im[j] += ti;
                const double nextWi = wi - (wi * e - wr * d);
                wr = wr - (wr * e + wi * d);
                wi = nextWi;
            }
        }
    }
}
