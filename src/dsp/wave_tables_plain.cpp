// The single-cycle tables built from one formula each, and the noise tables.
#include "dsp/numeric_helpers.h"
#include "dsp/signal_constants.h"
#include "dsp/wave_table_formulas.h"
#include "platform/random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// One piece of a piecewise curve: scale * (slope * t + offset).
struct TLinearPiece {
    double scale, slope, offset;
};
using TPieces = TLinearPiece[8];

// Piece k (the whole part of c, at most last) of the curve, taken at t.
double Piecewise(const TPieces& pieces, double c, int32_t last, double t) {
    // The cast drops the fraction of c, so c must not be negative; the cap keeps a c at or past
    // the end in the last piece.
    const TLinearPiece& piece = pieces[std::min(static_cast<int32_t>(c), last)];
    return piece.scale * (piece.slope * t + piece.offset);
}

// Tables 10 to 12: six pieces of a cosine over one cycle, at c = 6p, of q = cos(pi * c).
const TPieces kCosinePieces[3] = {
    {{0.25, -1, 1}, {0.25, 1, 3}, {0.5, 1, 1}, {0.25, -1, -1}, {0.25, 1, -3}, {0.5, 1, -1}},
    {{0.25, -1, 1}, {0.25, 1, 3}, {0.5, 1, 1}, {0.5, -1, -1}, {0.25, -1, -3}, {0.25, 1, -1}},
    {{0.5, -1, 1}, {1, 0, 1}, {0.5, 1, 1}, {0.5, -1, -1}, {1, 0, -1}, {0.5, 1, -1}},
};

// Tables 13 and 14: eight straight pieces of h = 8p.
const TPieces kLinePieces[2] = {
    {{0.1, 1, 0},
     {0.1, -1, 2},
     {0.05, 1, -2},
     {0.05, -1, 4},
     {0.05, -1, 4},
     {0.3, 1, 0},
     {0.1, -1, 6},
     {0.1, 1, -8}},
    {{1, 1, 0}, {1, -1, 2}, {1, 1, -2}, {1, -1, 4}, {1, -1, 4}, {1, 1, -6}, {1, -1, 6}, {1, 1, -8}},
};

// The index must be 10 to 12, as it picks the row. In table 10, p = 0.25 gives c = 1.5 and q = 0,
// so piece 1 yields 0.25 * (0 + 3) = 0.75.
double CosinePieces(int32_t index, double cycles) {
    const double c = 6 * cycles;
    return Piecewise(kCosinePieces[index - 10], c, 5, std::cos(kPiS * c));
}

// The pieces take h itself, not its fraction, so the offsets carry the shift: in table 14, p =
// 0.1875 gives h = 1.5, and piece 1 yields -1.5 + 2 = 0.5.
double LinePieces(int32_t index, double p) {
    const double h = 8 * p;
    return Piecewise(kLinePieces[index - 13], h, 7, h);
}

// The fraction c picks the function, so the same switching pattern runs four times a cycle, but
// the argument b keeps growing from 0 towards 4 and each run differs. For p = 0.4, b is 1.6 and c
// is 0.6, which gives 0.25 * sin(1.6), about 0.25.
double Table15(double p) {
    const double b = 4 * p, c = Frac(b);
    double y;
    if (c > 0.9)
        y = std::cos(b);
    else if (c > 0.8)
        y = std::sin(b);
    else if (c > 0.7)
        y = std::cos(b);
    else if (c > 0.5)
        y = std::sin(b);
    else if (c > 0.4)
        y = std::cos(b);
    else if (c > 0.3)
        y = std::sin(b);
    else if (c > 0.2)
        y = Tan(b);
    else if (c > 0.1)
        y = std::sin(b);
    else
        y = Tan(b);
    return 0.25 * y;
}

// Switches between a cosine and a very slow sine that stays below 0.2 for the arguments tables 18
// and 19 pass. At b = 0 the test value is 0, so the cosine is taken and the result is 0.5.
double Table18(double b) {
    return Frac(Tan(std::sin(b))) > 0.5 ? 0.5 * std::sin(0.05488615 * b) : 0.5 * std::cos(kPiS * b);
}

// Sawtooth rising through 0 at the start, 1 at half a cycle, then from -1.
double Saw(double p) {
    return 2 * WrapPhase(p + 0.5) - 1;
}

// Triangle from 0: up to 1 at a quarter, down to -1 at three quarters.
double TriangleFromZero(double p) {
    // The quarter-cycle shift puts the start on the rising line's zero: p = 0 gives y = 0.25 and a
    // result of 0, p = 0.25 gives y = 0.5 and a result of 1.
    const double y = WrapPhase(p + 0.25);
    return y >= 0.5 ? 3 - 4 * y : 4 * y - 1;
}

double Square(double p) {
    return p < 0.5 ? 1 : -1;
}

// Sum of harmonics 1..count of equal cosines.
double CosineSum(double p, int32_t count) {
    double sum = 0;
    for (int32_t j = 1; j <= count; ++j)
        sum += std::cos(kTwoPiS * j * p);
    return sum;
}

// The sine at full 16-bit scale over 16383: a little under two.
double WideSine(double p) {
    return std::sin(kTwoPiS * p) * 32767 / 16383;
}

// Starts at -1, where Saw starts at 0. The period is a double so that i / period keeps its
// fraction even when a caller passes a whole number such as n / 4.
double SawOfPeriod(int32_t i, double period) {
    return 2 * Frac(i / period) - 1;
}

double Table39(int32_t i, int32_t n) {
    const double p = static_cast<double>(i) / n;
    // The square terms rely on whole-number division, so n must be at least 8 or n / 8 would be
    // zero. With n = 256 and i = 100, i / 64 is 1 and gives -1, and i / 32 is 3 and gives -2.
    const double sum = WideSine(p) + 9 * std::sin(2 * kTwoPiS * p) +
                       6 * std::sin(kTwoPiS * 4 * i / (n + 0.01)) + (i < n / 2 ? 1 : -1) +
                       ((i / (n / 4)) % 2 == 0 ? 1 : -1) + ((i / (n / 8)) % 2 == 1 ? -2 : 2) +
                       2 * SawOfPeriod(i, n - 0.5) + SawOfPeriod(i, n / 2) + 0.75 * SawOfPeriod(i, n / 4);
    return 0.1 * sum;
}

double Table48(double p) {
    const double scale = static_cast<float>(57.29578f * 0.01745329f);
    // The scale is very nearly 1, so a swings five times a cycle within about +-1. At p = 0 a is
    // 0, and the result is 6 * (1/6 + 1 - 1.03) = 0.82.
    const double a = std::sin(5 * kTwoPiS * p) * scale;
    const double c = std::cos(a), s = std::sin(a);
    return 6 * (1 / (c * c + (s + 2) * (s + 2) + 1) + std::cos(s * c) - 1.03);
}

// The one-formula tables: each sample from p = i / n alone.
double PlainSample(int32_t index, int32_t i, int32_t n) {
    const double p = static_cast<double>(i) / n;
    switch (index) {
    case 0:
        return Saw(p);
    case 1:
        // The line and the cosine nearly meet at p = 0.1 (0.8 and 0.81), but at 0.9 the value
        // drops from about 0.81 to -0.8.
        return p < 0.1 || p > 0.9 ? 1 - 2 * p : std::cos(kTwoPiS * p);
    case 2:
        return p < 0.5 ? 2 * p : 1 - 2 * p;
    case 3:
        return TriangleFromZero(p);
    case 4:
        // A triangle from 0 that peaks at only 2.5 * 0.25 = 0.625; NormalizeWave later brings it
        // to 1.
        return 2.5 * (std::abs(WrapPhase(p + 0.75) - 0.5) - 0.25);
    case 5:
        return Square(p);
    case 6:
    case 46:
        return std::sin(kTwoPiS * p);
    case 7:
        if (p < 0.125)
            return 8 * p;
        if (p < 0.375)
            return 1;
        if (p < 0.625)
            return 4 - 8 * p;
        if (p < 0.875)
            return -1;
        return 8 * p - 8;
    case 8:
        // One smooth positive hump, then the same hump negative; p = 0.25 gives 0.5 * (1 + 1) = 1.
        // Table 9 doubles the rate and so has two humps in each half.
        return p < 0.5 ? 0.5 * (1 - std::cos(2 * kTwoPiS * p)) : 0.5 * (std::cos(2 * kTwoPiS * p) - 1);
    case 9:
        return p < 0.5 ? 0.5 * (1 - std::cos(4 * kTwoPiS * p)) : 0.5 * (std::cos(4 * kTwoPiS * p) - 1);
    case 10:
    case 12:
        return CosinePieces(index, p);
    case 11:
        return CosinePieces(index, Frac(p));
    case 13:
    case 14:
        return LinePieces(index, p);
    case 15:
        return Table15(p);
    case 16:
        return 1.2 * std::sin(std::exp(1.5 * p) + 0.1);
    case 17:
        return p <= 0.5 ? std::sin(kPiS * p) : std::sin(kPiS * p) - std::cos(kPiS * p);
    case 18:
        return Table18(4 * p);
    case 19:
        return Table18(kTwoPiS * p);
    case 20: {
        const double b = 4 * p, c = Frac(b);
        return 0.25 * (c > 0.75 ? std::sin(b) : c > 0.25 ? std::cos(b) : std::sqrt(b));
    }
    case 21:
        // The exponential is the cosine's argument, so the wave sweeps upwards: the argument runs
        // from -8 to about 526 over the cycle.
        return 0.6 * std::cos(std::exp(kTwoPiS * p) - 9);
    case 22: {
        const double b = 4 * p, c = Frac(b);
        return 0.25 * (c > 0.75 ? std::cos(b) : c > 0.25 ? std::sqrt(b) : Tan(b));
    }
    case 23:
        return 0.2 * (std::sqrt(std::exp(4 * p)) - 4);
    case 24:
        return 0.25 * (Frac(Tan(p)) > 0.5 ? std::sqrt(kPiS * p) : Tan(kPiS * p));
    case 25:
        return 0.004 * (std::exp(kTwoPiS * p) - 9);
    case 26:
        // The tangent's argument passes pi / 2 near p = 0.6. Without the clamp the huge values
        // there would set the peak, and normalising would flatten the rest of the table.
        return 0.25 * std::clamp(0.5 * Tan(std::exp(p) - 0.26), -2.0, 2.0);
    case 27:
        return 0.6 * Cotan(std::exp(p) + 0.26);
    case 30:
    case 47:
        return std::cos(kTwoPiS * p);
    case 32:
        // Here p / (2 * pi) gets no further than about 0.16, so the table is a ramp from -1 to
        // about -0.68 that never wraps.
        return 2 * Frac(p / (2 * std::numbers::pi)) - 1;
    case 33:
        // At p = 0 all 20 cosines are 1 and add up to just over 2; table 34 has half as many at
        // twice the scale and reaches the same level.
        return CosineSum(p, 20) * 1638.35 / 16383;
    case 34:
        return CosineSum(p, 10) * 3276.7 / 16383;
    case 35:
        return i < n / 2 ? WideSine(p) : 0;
    case 36:
        return WideSine(p);
    case 39:
        return Table39(i, n);
    case 41:
        return 0.333 *
               (WideSine(p) + 1.35 * std::sin(2 * kTwoPiS * p) + 2 * std::sin(kTwoPiS * 4 * i / (n + 0.01)));
    case 45: {
        // Two parabolas, since x runs from -2 to 2: p = 0.25 gives x = -1 and -1, p = 0.75 gives x
        // = 1 and 1.
        const double x = 4 * p - 2;
        return x * (2 - std::abs(x));
    }
    case 48:
        return Table48(p);
    // The indexes up to 48 that have no case here are the ones GeneratePlainTable builds itself.
    default:
        return 0;
    }
}

double Uniform() {
    return RandomDouble();
}

// Positive half-sine twice in the first half of the cycle, then silence.
void TwoHalfSines(double* v, int32_t n) {
    // Writes a whole sine cycle into the first half only. The second half is never set, so the
    // silence there depends on the caller passing a zeroed buffer.
    for (int32_t k = 0; k < n / 2; ++k)
        v[k] = std::sin(kTwoPiS * (2 * k) / n) * 32767;
    // Copies the positive first quarter over the negative second one.
    for (int32_t l = 0; l < n / 4; ++l)
        v[l + n / 4] = v[l];
    for (int32_t k = 0; k < n; ++k)
        v[k] /= 16383;
}

} // namespace

double OctaveSawSum(int32_t i, int32_t n) {
    const double p = static_cast<double>(i) / n;
    return 0.235 * ((2 * Frac(p) - 1) + 1.1 * SawOfPeriod(i, n / 2) + 1.2 * SawOfPeriod(i, n / 4) +
                    1.4 * SawOfPeriod(i, n / 8));
}

void GeneratePlainTable(int32_t index, double* v, int32_t n) {
    switch (index) {
    case 28:
        for (int32_t i = 0; i < n; ++i)
            v[i] = 2 * Uniform() - 1;
        return;
    case 29:
        for (int32_t i = 0; i < n; ++i) {
            double sum = 0;
            // Averaging eight draws crowds the samples around the middle, unlike the even spread
            // of table 28.
            for (int k = 0; k < 8; ++k)
                sum += Uniform();
            v[i] = 2 * sum / 8 - 1;
        }
        return;
    case 31: {
        double x = 2 * Uniform() - 1;
        for (int32_t i = 0; i < n; ++i) {
            v[i] = x;
            // The value changes after samples 3, 11, 19 and so on, so the first is held for four
            // samples and the later ones for eight, until the table ends.
            if (i % 8 == 3)
                x = 2 * Uniform() - 1;
        }
        return;
    }
    case 37:
        TwoHalfSines(v, n);
        return;
    case 38:
        for (int32_t i = 0; i < n; ++i)
            v[i] = 2 * (static_cast<double>(i) / n) - 1;
        SmoothWave(v, n, 32);
        return;
    case 40:
        for (int32_t i = 0; i < n; ++i)
            v[i] = OctaveSawSum(i, n);
        SmoothWave(v, n, 4);
        return;
    case 42:
        // Reads up to entry n + 51, so for 16000 samples the stored noise must have at least 16052
        // entries.
        for (int32_t i = 0; i < n; ++i)
            v[i] = WhiteNoiseSignal[i + 52];
        return;
    case 43: {
        double s = 0;
        for (int32_t i = 0; i < n; ++i) {
            const double r1 = Uniform();
            // s is a phase in cycles that takes a random step at each sample, so the sine wanders.
            // Each sample builds on the one before and cannot be computed from i alone.
            s += (2 * r1 - 1) * 0.2 * (Uniform() - 0.5);
            v[i] = std::clamp(std::sin(kTwoPiS * s), -1.0, 1.0);
        }
        return;
    }
    case 44:
        for (int32_t i = 0; i < n; ++i) {
            const double x = Uniform();
            v[i] = x * (2 - std::abs(x));
        }
        return;
    default:
        for (int32_t i = 0; i < n; ++i)
            v[i] = PlainSample(index, i, n);
    }
}
