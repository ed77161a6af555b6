#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <limits>

// A filter's polynomial in z, of degree n, as (1 - s)^n P(z) in s = (z - 1) / (z + 1), the map
// that takes the inside of the unit circle onto the left half plane: element k multiplies s^k.
// At low cutoffs a filter's poles cluster at z = 1 (and a ladder's mirror image at z = -1), and
// written in powers of z their small distances from it are the differences of much larger
// coefficients, lost to rounding; there they lie near s = 0 (or far out), where each factor
// z + c, (1 + c) + (1 - c) s, keeps every digit. Its length is part of its type, so that the forms
// below are worked out without allocating, also on the audio thread.
template <std::size_t N> using TBilinearPolynomial = std::array<double, N>;

// z + Constant.
constexpr TBilinearPolynomial<2> ZPlus(double Constant) {
    return {1.0 + Constant, 1.0 - Constant};
}

// What a term of lower degree takes for each degree it lacks: 1 - s.
constexpr TBilinearPolynomial<2> kLackingDegree = {1.0, -1.0};

template <std::size_t N, std::size_t M>
constexpr TBilinearPolynomial<std::max(N, M)> PolySum(const TBilinearPolynomial<N>& A,
                                                      const TBilinearPolynomial<M>& B) {
    TBilinearPolynomial<std::max(N, M)> sum{};
    for (std::size_t k = 0; k < N; ++k)
        sum[k] += A[k];
    for (std::size_t k = 0; k < M; ++k)
        sum[k] += B[k];
    return sum;
}

template <std::size_t N>
constexpr TBilinearPolynomial<N> PolyScaled(TBilinearPolynomial<N> A, double Factor) {
    for (double& c : A)
        c *= Factor;
    return A;
}

template <std::size_t N, std::size_t M>
constexpr TBilinearPolynomial<std::max(N, M)> PolyDifference(const TBilinearPolynomial<N>& A,
                                                             const TBilinearPolynomial<M>& B) {
    return PolySum(A, PolyScaled(B, -1.0));
}

template <std::size_t N, std::size_t M>
constexpr TBilinearPolynomial<N + M - 1> PolyProduct(const TBilinearPolynomial<N>& A,
                                                     const TBilinearPolynomial<M>& B) {
    TBilinearPolynomial<N + M - 1> product{};
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = 0; j < M; ++j)
            product[i + j] += A[i] * B[j];
    return product;
}

template <std::size_t Exponent, std::size_t N>
constexpr TBilinearPolynomial<(N - 1) * Exponent + 1> PolyPower(const TBilinearPolynomial<N>& A) {
    if constexpr (Exponent == 0) {
        return {1.0};
    } else {
        return PolyProduct(PolyPower<Exponent - 1>(A), A);
    }
}

// Whether every pole of a filter whose polynomial is Characteristic, in s, lies surely inside the
// unit circle: false where one lies on or outside it (its degree in s short of the polynomial's
// length leaves one at z = -1), and also where rounding leaves one too near the circle to tell (a
// filter at the very edge of ringing), the side on which a loop is safe.
bool PolesInside(const double* Coefficients, std::size_t Count);
template <std::size_t N> bool PolesInside(const TBilinearPolynomial<N>& Characteristic) {
    return PolesInside(Characteristic.data(), N);
}

// A response as a function of e = z - 1 at z = e^jw on the unit circle, held by reference: the
// search reads it some 700 times without copying what it captures.
class TResponseRef {
public:
    template <class F>
    TResponseRef(const F& Response)
        : fResponse(&Response), fCall([](const void* R, std::complex<double> Offset) {
              return (*static_cast<const F*>(R))(Offset);
          }) {}
    std::complex<double> operator()(std::complex<double> Offset) const { return fCall(fResponse, Offset); }

private:
    const void* fResponse;
    std::complex<double> (*fCall)(const void*, std::complex<double>);
};

// The largest magnitude of Response over all frequencies. For recurrences whose gain has no
// closed form: the response is read on a grid of 512 frequencies spaced by a ratio (from Lowest
// of the Nyquist frequency up, below the lowest resonance of the form), and each of its peaks is
// then found between its grid neighbours, so that a resonance narrower than the grid is still
// found whole. Response is best given in factors of the offset e: near 0 Hz, where the sharp low
// poles of a ladder lie, e^jw + c for c near -1 is the difference of nearly equal numbers, while
// e + (1 + c) keeps every digit. Allocates nothing.
double LargestGain(TResponseRef Response, double Lowest = 1e-5);

// LargestGain, but infinity when Characteristic, the recurrence's own polynomial, may have a root
// on or outside the unit circle (PolesInside), so that the filter rings on or grows by itself.
template <std::size_t N>
double SweptPeakGain(TResponseRef Response, const TBilinearPolynomial<N>& Characteristic,
                     double Lowest = 1e-5) {
    return PolesInside(Characteristic) ? LargestGain(Response, Lowest)
                                       : std::numeric_limits<double>::infinity();
}

// X to the fourth, by squaring twice: the response of four equal stages, read some 600 times a
// search.
inline std::complex<double> FourthPower(std::complex<double> X) {
    const std::complex<double> square = X * X;
    return square * square;
}
