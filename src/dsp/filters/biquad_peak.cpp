#include "dsp/filters/biquad_peak.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// |c0 + c1 e^-jw + c2 e^-2jw|^2 as a quadratic A + B u + C u^2 in u = 1 - cos w (0..2). Taken
// from u rather than cos w, its constant is the square of the gain at 0 Hz: a sharp resonance
// near 0 Hz then keeps its precision instead of being the small difference of large terms.
struct TSquaredMagnitude {
    TSquaredMagnitude(double c0, double c1, double c2)
        : A((c0 + c1 + c2) * (c0 + c1 + c2)), B(-2 * (c0 * c1 + c1 * c2 + 4 * c0 * c2)), C(4 * c0 * c2) {}
    double At(double u) const { return A + (B + C * u) * u; }
    double A, B, C;
};

} // namespace

double BiquadPeakGain(double b0, double b1, double b2, double a1, double a2) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // Both poles inside the unit circle (the stability triangle), else no peak is finite.
    if (!(std::abs(a2) < 1 && std::abs(a1) < 1 + a2))
        return kInfinity;
    const TSquaredMagnitude n(b0, b1, b2);
    const TSquaredMagnitude d(1, a1, a2);
    // The extremes of n / d over u in [0, 2]: the ends, and where n' d - n d' vanishes, a
    // quadratic q0 + q1 u + q2 u^2.
    double best = std::max(n.At(0) / d.At(0), n.At(2) / d.At(2));
    const double q0 = n.B * d.A - n.A * d.B;
    const double q1 = 2 * (n.C * d.A - n.A * d.C);
    const double q2 = n.C * d.B - n.B * d.C;
    auto consider = [&](double u) {
        if (u > 0 && u < 2)
            best = std::max(best, n.At(u) / d.At(u));
    };
    // The roots in the form that takes no difference of two near values.
    const double disc = q1 * q1 - 4 * q2 * q0;
    if (disc >= 0) {
        const double q = -0.5 * (q1 + std::copysign(std::sqrt(disc), q1));
        if (q2 != 0)
            consider(q / q2);
        if (q != 0)
            consider(q0 / q);
    }
    return std::sqrt(std::max(best, 0.0));
}
