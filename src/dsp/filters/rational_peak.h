#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <limits>

// A polynomial in the unit delay: element k multiplies z^-k. Its length is part of its type, so
// that the forms below are worked out without allocating, also on the audio thread.
template <std::size_t N> using TDelayPolynomial = std::array<double, N>;

template <std::size_t N, std::size_t M>
constexpr TDelayPolynomial<std::max(N, M)> PolySum(const TDelayPolynomial<N>& A,
                                                   const TDelayPolynomial<M>& B) {
    TDelayPolynomial<std::max(N, M)> sum{};
    for (std::size_t k = 0; k < N; ++k)
        sum[k] += A[k];
    for (std::size_t k = 0; k < M; ++k)
        sum[k] += B[k];
    return sum;
}

template <std::size_t N> constexpr TDelayPolynomial<N> PolyScaled(TDelayPolynomial<N> A, double Factor) {
    for (double& c : A)
        c *= Factor;
    return A;
}

template <std::size_t N, std::size_t M>
constexpr TDelayPolynomial<std::max(N, M)> PolyDifference(const TDelayPolynomial<N>& A,
                                                          const TDelayPolynomial<M>& B) {
    return PolySum(A, PolyScaled(B, -1.0));
}

template <std::size_t N, std::size_t M>
constexpr TDelayPolynomial<N + M - 1> PolyProduct(const TDelayPolynomial<N>& A,
                                                  const TDelayPolynomial<M>& B) {
    TDelayPolynomial<N + M - 1> product{};
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = 0; j < M; ++j)
            product[i + j] += A[i] * B[j];
    return product;
}

template <std::size_t Exponent, std::size_t N>
constexpr TDelayPolynomial<(N - 1) * Exponent + 1> PolyPower(const TDelayPolynomial<N>& A) {
    if constexpr (Exponent == 0) {
        return {1.0};
    } else {
        return PolyProduct(PolyPower<Exponent - 1>(A), A);
    }
}

// A times z^-Samples.
template <std::size_t Samples, std::size_t N>
constexpr TDelayPolynomial<N + Samples> PolyDelayed(const TDelayPolynomial<N>& A) {
    TDelayPolynomial<N + Samples> delayed{};
    std::copy(A.begin(), A.end(), delayed.begin() + Samples);
    return delayed;
}

// Whether every pole of 1 / Denominator lies inside the unit circle, by the step-down recursion
// (every reflection coefficient below 1 in size). A leading coefficient of 0 has none there.
template <std::size_t N> bool PolesInside(TDelayPolynomial<N> a) {
    std::size_t size = N;
    while (size > 0 && a[size - 1] == 0.0)
        --size;
    if (size == 0 || !(a[0] != 0.0))
        return false;
    a = PolyScaled(a, 1.0 / a[0]);
    for (std::size_t m = size - 1; m >= 1; --m) {
        const double k = a[m];
        if (!(std::abs(k) < 1.0))
            return false;
        TDelayPolynomial<N> lower{};
        for (std::size_t i = 0; i < m; ++i)
            lower[i] = (a[i] - k * a[m - i]) / (1.0 - k * k);
        a = lower;
    }
    return true;
}

// A response as a function of the unit delay e^-jw, held by reference: the search reads it some
// 700 times without copying what it captures.
class TResponseRef {
public:
    template <class F>
    TResponseRef(const F& Response)
        : fResponse(&Response), fCall([](const void* R, std::complex<double> Delay) {
              return (*static_cast<const F*>(R))(Delay);
          }) {}
    std::complex<double> operator()(std::complex<double> Delay) const { return fCall(fResponse, Delay); }

private:
    const void* fResponse;
    std::complex<double> (*fCall)(const void*, std::complex<double>);
};

// The largest magnitude of Response over all frequencies. For recurrences whose gain has no
// closed form: the response is read on a grid of 512 frequencies spaced by a ratio (from 1e-5 of
// the Nyquist frequency up), and each of its peaks is then found between its grid neighbours, so
// that a resonance narrower than the grid is still found whole. Response is best given in
// factors: expanded, the sharp low poles of a ladder leave a value near 0 Hz as the difference of
// much larger coefficients. Allocates nothing.
double LargestGain(TResponseRef Response);

// LargestGain, but infinity when a root of Characteristic, the recurrence's own polynomial, lies
// on or outside the unit circle, so that the filter rings on or grows by itself.
template <std::size_t N>
double SweptPeakGain(TResponseRef Response, const TDelayPolynomial<N>& Characteristic) {
    return PolesInside(Characteristic) ? LargestGain(Response) : std::numeric_limits<double>::infinity();
}

// X to the fourth, by squaring twice: the response of four equal stages, read some 600 times a
// search.
inline std::complex<double> FourthPower(std::complex<double> X) {
    const std::complex<double> square = X * X;
    return square * square;
}
