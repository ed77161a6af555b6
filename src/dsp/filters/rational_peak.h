#pragma once

#include <complex>
#include <functional>
#include <initializer_list>
#include <vector>

// A polynomial in the unit delay: element k multiplies z^-k.
using TDelayPolynomial = std::vector<double>;

TDelayPolynomial PolySum(const TDelayPolynomial& A, const TDelayPolynomial& B);
TDelayPolynomial PolyDifference(const TDelayPolynomial& A, const TDelayPolynomial& B);
TDelayPolynomial PolyProduct(const TDelayPolynomial& A, const TDelayPolynomial& B);
TDelayPolynomial PolyScaled(TDelayPolynomial A, double Factor);
TDelayPolynomial PolyPower(const TDelayPolynomial& A, int Exponent);
// A times z^-Samples.
TDelayPolynomial PolyDelayed(const TDelayPolynomial& A, int Samples);

// Whether every pole of 1 / Denominator lies inside the unit circle, by the step-down recursion
// (every reflection coefficient below 1 in size). A leading coefficient of 0 has none there.
bool PolesInside(const TDelayPolynomial& Denominator);

// The largest magnitude of Response (a function of the unit delay e^-jw) over all frequencies:
// infinity when a root of Characteristic, the recurrence's own polynomial, lies on or outside
// the unit circle, so that the filter rings on or grows by itself. For recurrences whose gain has
// no closed form: the response is read on a grid of 512 frequencies spaced by a ratio (from 1e-5
// of the Nyquist frequency up), and each of its peaks is then found between its grid neighbours,
// so that a resonance narrower than the grid is still found whole. Response is best given in
// factors: expanded, the sharp low poles of a ladder leave a value near 0 Hz as the difference
// of much larger coefficients.
using TResponse = std::function<std::complex<double>(std::complex<double> Delay)>;
// X to the fourth, by squaring twice: the response of four equal stages, read some 600 times a
// search.
inline std::complex<double> FourthPower(std::complex<double> X) {
    const std::complex<double> square = X * X;
    return square * square;
}
double SweptPeakGain(const TResponse& Response, const TDelayPolynomial& Characteristic);

// The peak last found, kept for the values it was found from: a loop asks once a block, and the
// search is only run again when a coefficient changed.
class TPeakMemo {
public:
    double Get(std::initializer_list<double> Key, const std::function<double()>& Find) const;

private:
    mutable std::vector<double> fKey;
    mutable double fPeak = 1.0;
};
