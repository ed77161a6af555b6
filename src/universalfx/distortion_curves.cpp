/*
 * Shapes a block of samples in place with one of a set of curves. Each case turns the drive w into
 * its constants once per call and then hands Apply a function of a single sample, so nothing
 * carries over from one sample or block to the next. Small offsets on several constants keep
 * divisors away from zero at drive 0.
 */
#include "universalfx/distortion_curves.h"

#include "dsp/numeric_helpers.h"

#include <algorithm>
#include <cmath>

namespace {

template <class Curve> void Apply(int32_t count, double* buffer, Curve curve) {
    for (int32_t i = 0; i < count; ++i)
        buffer[i] = curve(buffer[i]);
}

} // namespace

void WaveShape(int32_t count, double* buffer, uint8_t type, double w) {
    const double w2 = w * w;
    const double w3 = w * w * w;
    switch (type) {
    case 1: {
        // The clipping point falls from 1 at drive 0 to 1/256 at drive 1; at 0.5 it is 0.25, so
        // 0.1 becomes 0.4 and 0.3 becomes 1.
        const double a = Power(2.0, -8 * w2);
        Apply(count, buffer, [a](double v) { return std::abs(v) > a ? (v >= 0 ? 1.0 : -1.0) : v / a; });
        break;
    }
    case 2: {
        const double a = 32 * w3 + 0.0001;
        const double b = a < 1.57 ? std::sin(a) : 1.0;
        Apply(count, buffer, [a, b](double v) { return std::sin(a * v) / b; });
        break;
    }
    case 3: {
        const double a = 32 * w2 + 0.0001;
        const double b = a >= 1 ? 1.1 : std::sin(a) + 0.1;
        Apply(count, buffer, [a, b](double v) { return std::sin(v * (a + 0.1 - a * v)) / b; });
        break;
    }
    case 4: {
        const double a = w2 + 0.000001;
        // Rounds to the nearest multiple of a: at drive 0.5 the step is about 0.25 and 0.4 becomes
        // about 0.5.
        Apply(count, buffer, [a](double v) { return a * std::floor(v / a + 0.5); });
        break;
    }
    case 5: {
        const double u = Power(10.0, 3 * w2) - 1 + 0.001;
        const double a = std::atan(u);
        Apply(count, buffer, [u, a](double v) { return a == 0 ? 0.0 : std::atan(u * v) / a; });
        break;
    }
    case 6: {
        const double a = 32 * w3 + 0.0001;
        const double b = a < 1 ? std::sin(a) : 1.0;
        Apply(count, buffer, [a, b](double v) { return std::asin(std::sin(a * v)) / b; });
        break;
    }
    case 7: {
        const double a = Power(5.0, w2) - 0.5;
        Apply(count, buffer, [a](double v) {
            // At drive 0 an input of 1 gives 0.49995, just short of where the sawtooth wraps;
            // without the 0.9999 it would come out as -0.8 instead of about 0.8.
            const double x = a * v * 0.9999;
            return (x - std::floor(x + 0.5)) * 1.6;
        });
        break;
    }
    case 8: {
        const double a = -Power(2.0, -8 * w2);
        Apply(count, buffer, [a](double v) { return v < a ? a : 2 * v; });
        break;
    }
    case 9: {
        const double a = Power(2.0, -8 * w2);
        Apply(count, buffer, [a](double v) { return v > a ? a : 2 * v; });
        break;
    }
    case 10: {
        const double a = 30 * w3 + 0.001;
        const double c = a < 0.3 ? a : 1.0;
        Apply(count, buffer, [a, c](double v) {
            const double d = a * v;
            // Both limits are zeros of the cubic, so the curve reaches silence there without a
            // step.
            return d <= -2 || d >= 1 ? 0.0 : d * (1 - d) * (d + 2) / c;
        });
        break;
    }
    case 11: {
        const double a = 32 * w3 + 0.0001;
        const double c = a >= 1 ? 1.0 : a * (a + 1) / 2;
        Apply(count, buffer, [a, c](double v) {
            const double d = a * v;
            // With c at 1 the parabola is -2 at -1 and -1 at 1.618034, so it meets the fixed
            // values outside without a step.
            if (d > -1 && d < 1.618034)
                return d * (1 - d) / c;
            return d > 0 ? -1.0 : -2.0;
        });
        break;
    }
    case 12: {
        const double c = (Power(2.0, 6 * w) - 1) / 64;
        Apply(count, buffer, [c](double v) { return v > c ? v - c : v < -c ? v + c : 0.0; });
        break;
    }
    case 13:
        // Squaring turns the louder negative samples positive: at drive 0.5, -0.6 becomes 0.72
        // while -0.4 becomes -0.1.
        Apply(count, buffer, [w, w2](double v) { return std::abs(v) <= 1 - w ? w2 * v : 4 * w * v * v; });
        break;
    case 14:
        Apply(count, buffer, [w](double v) {
            const double c = 1.2 * v;
            const double d = w <= c ? 2 * w * c : -w * c;
            return d < -1.5 ? -2.0 : d;
        });
        break;
    case 15:
        Apply(count, buffer, [w](double v) {
            const double d = std::abs(v) <= 1 - w ? v * v * v : w * v * std::abs(v);
            return std::abs(d) > 3 * w ? d * 0.1 : d;
        });
        break;
    case 16: {
        const double a = 20 * w3 + 0.0001;
        Apply(count, buffer, [a](double v) {
            const double c = a * v;
            if (std::abs(c) >= 1)
                return 0.0;
            double e = 3 * (c - c * c * c);
            if (a < 1)
                e /= a;
            return std::min(e, 10.0);
        });
        break;
    }
    default: {
        const double a = 80 * (w2 * w2 * w) + 0.0001;
        const double h = a > 10 ? 0.5 : 0.5 - 1 / (std::exp(a) + 1);
        Apply(count, buffer, [a, h](double v) {
            // The bound keeps exp finite for infinite input. Dividing by h, the curve's height at
            // input 1, maps 1 to 1 at lower drives; once a passes 10 the height is practically
            // 0.5.
            const double f = std::clamp(a * v, -10.0, 10.0);
            return h == 0 ? 0.0 : (0.5 - 1 / (std::exp(f) + 1)) / h;
        });
        break;
    }
    }
}
