#include "effects/fft_transform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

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

// The sine recurrence of one stage of len values: a twiddle factor w becomes w - (w e - i w d).
struct TStageFactors {
    double d = 0.0;
    double e = 0.0;
};

TStageFactors Factors(double Angle, uint32_t Len) {
    const double a = Angle / Len;
    const double half = std::sin(a / 2);
    return {std::sin(a), 2 * half * half};
}

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int32_t kMostStages = 31;

// The factors of every stage for the two angles the effect units use, made once: short frames
// call the transform every few samples, and the sines of their few stages took a good part of
// its time.
struct TStandardFactors {
    std::array<TStageFactors, kMostStages + 1> Forward, Inverse;
};

const TStandardFactors& StandardFactors() {
    static const TStandardFactors factors = [] {
        TStandardFactors made;
        for (int32_t stage = 1; stage <= kMostStages; ++stage) {
            made.Forward[static_cast<std::size_t>(stage)] = Factors(kTwoPi, 1u << stage);
            made.Inverse[static_cast<std::size_t>(stage)] = Factors(-kTwoPi, 1u << stage);
        }
        return made;
    }();
    return factors;
}

// Count twiddle factors of a stage into Wr, Wi, the recurrence going on from wr, wi.
void NextFactors(double& wr, double& wi, const TStageFactors& Factors, double* Wr, double* Wi,
                 uint32_t Count) {
    for (uint32_t j = 0; j < Count; ++j) {
        Wr[j] = wr;
        Wi[j] = wi;
        const double nextWi = wi - (wi * Factors.e - wr * Factors.d);
        wr = wr - (wr * Factors.e + wi * Factors.d);
        wi = nextWi;
    }
}

// The twiddle factors of every stage up to 2^13 values (the longest frame of the effect units)
// for the two angles, made once by the same recurrence: stage len keeps its len / 2 factors from
// index len / 2 - 1. A transform then makes none.
constexpr int32_t kTableBits = 13;
constexpr std::size_t kTableSize = (std::size_t{1} << kTableBits) - 1;

struct TTwiddleTable {
    std::array<double, kTableSize> Re, Im;
};

void MakeTable(TTwiddleTable& Table, const std::array<TStageFactors, kMostStages + 1>& Factors) {
    for (int32_t stage = 1; stage <= kTableBits; ++stage) {
        const uint32_t step = 1u << (stage - 1);
        double wr = 1.0;
        double wi = 0.0;
        NextFactors(wr, wi, Factors[static_cast<std::size_t>(stage)], Table.Re.data() + step - 1,
                    Table.Im.data() + step - 1, step);
    }
}

// Forward (+2 pi) or inverse (-2 pi) table; static storage, so no thread's stack holds it.
const TTwiddleTable& StandardTable(bool Forward) {
    static TTwiddleTable forward;
    static TTwiddleTable inverse;
    static const bool made = [] {
        MakeTable(forward, StandardFactors().Forward);
        MakeTable(inverse, StandardFactors().Inverse);
        return true;
    }();
    (void)made;
    return Forward ? forward : inverse;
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
    // Every group of len values takes the same twiddle factors: each factor is made once, and
    // applied to the butterflies of all the groups. Made per group, the recurrence's chain of
    // dependent steps set the pace. The effect units' angles take them from a table; any other
    // angle makes them a run at a time.
    const bool standardAngle = Angle == kTwoPi || Angle == -kTwoPi;
    if (standardAngle && Bits <= kTableBits) {
        const TTwiddleTable& table = StandardTable(Angle == kTwoPi);
        for (uint32_t len = 2; len <= n; len <<= 1) {
            const uint32_t step = len / 2;
            for (uint32_t k = 0; k < n; k += len)
                Butterflies(Re + k, Im + k, Re + k + step, Im + k + step, table.Re.data() + step - 1,
                            table.Im.data() + step - 1, step);
        }
        return;
    }
    constexpr uint32_t kRun = 256;
    double runRe[kRun];
    double runIm[kRun];
    const TStandardFactors& standard = StandardFactors();
    int32_t stage = 1;
    for (uint32_t len = 2; len <= n; len <<= 1, ++stage) {
        const auto index = static_cast<std::size_t>(stage);
        const TStageFactors factors = Angle == kTwoPi    ? standard.Forward[index]
                                      : Angle == -kTwoPi ? standard.Inverse[index]
                                                         : Factors(Angle, len);
        const uint32_t step = len / 2;
        double wr = 1.0;
        double wi = 0.0;
        for (uint32_t first = 0; first < step; first += kRun) {
            const uint32_t count = std::min(kRun, step - first);
            NextFactors(wr, wi, factors, runRe, runIm, count);
            for (uint32_t k = first; k < n; k += len)
                Butterflies(Re + k, Im + k, Re + k + step, Im + k + step, runRe, runIm, count);
        }
    }
}
