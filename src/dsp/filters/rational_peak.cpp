#include "dsp/filters/rational_peak.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

TDelayPolynomial PolySum(const TDelayPolynomial& A, const TDelayPolynomial& B) {
    TDelayPolynomial sum(std::max(A.size(), B.size()), 0.0);
    for (std::size_t k = 0; k < A.size(); ++k)
        sum[k] += A[k];
    for (std::size_t k = 0; k < B.size(); ++k)
        sum[k] += B[k];
    return sum;
}

TDelayPolynomial PolyDifference(const TDelayPolynomial& A, const TDelayPolynomial& B) {
    return PolySum(A, PolyScaled(B, -1.0));
}

TDelayPolynomial PolyProduct(const TDelayPolynomial& A, const TDelayPolynomial& B) {
    if (A.empty() || B.empty())
        return {};
    TDelayPolynomial product(A.size() + B.size() - 1, 0.0);
    for (std::size_t i = 0; i < A.size(); ++i)
        for (std::size_t j = 0; j < B.size(); ++j)
            product[i + j] += A[i] * B[j];
    return product;
}

TDelayPolynomial PolyScaled(TDelayPolynomial A, double Factor) {
    for (double& c : A)
        c *= Factor;
    return A;
}

TDelayPolynomial PolyPower(const TDelayPolynomial& A, int Exponent) {
    TDelayPolynomial result{1.0};
    for (int k = 0; k < Exponent; ++k)
        result = PolyProduct(result, A);
    return result;
}

TDelayPolynomial PolyDelayed(const TDelayPolynomial& A, int Samples) {
    TDelayPolynomial delayed(static_cast<std::size_t>(Samples), 0.0);
    delayed.insert(delayed.end(), A.begin(), A.end());
    return delayed;
}

bool PolesInside(const TDelayPolynomial& Denominator) {
    TDelayPolynomial a = Denominator;
    while (!a.empty() && a.back() == 0.0)
        a.pop_back();
    if (a.empty() || !(a[0] != 0.0))
        return false;
    a = PolyScaled(a, 1.0 / a[0]);
    for (std::size_t m = a.size() - 1; m >= 1; --m) {
        const double k = a[m];
        if (!(std::abs(k) < 1.0))
            return false;
        TDelayPolynomial lower(m);
        for (std::size_t i = 0; i < m; ++i)
            lower[i] = (a[i] - k * a[m - i]) / (1.0 - k * k);
        a = std::move(lower);
    }
    return true;
}

double SweptPeakGain(const TResponse& Response, const TDelayPolynomial& Characteristic) {
    if (!PolesInside(Characteristic))
        return std::numeric_limits<double>::infinity();
    auto gainAt = [&Response](double w) { return std::abs(Response(std::polar(1.0, -w))); };
    constexpr int kGrid = 512;
    constexpr double kLowest = 1e-5;
    std::vector<double> w(kGrid + 1), gain(kGrid + 1);
    w[0] = 0.0;
    for (int i = 1; i <= kGrid; ++i)
        w[i] = std::numbers::pi * std::pow(kLowest, static_cast<double>(kGrid - i) / (kGrid - 1));
    for (int i = 0; i <= kGrid; ++i)
        gain[i] = gainAt(w[i]);
    double best = *std::max_element(gain.begin(), gain.end());
    // Each peak of the grid lies within its neighbours; a golden-section search closes in on it.
    constexpr double kInvPhi = 0.6180339887498949;
    for (int i = 1; i < kGrid; ++i) {
        if (!(gain[i] >= gain[i - 1] && gain[i] >= gain[i + 1]))
            continue;
        double low = w[i - 1], high = w[i + 1];
        double x1 = high - kInvPhi * (high - low), x2 = low + kInvPhi * (high - low);
        double g1 = gainAt(x1), g2 = gainAt(x2);
        for (int step = 0; step < 80 && high - low > 1e-13 * high; ++step) {
            if (g1 >= g2) {
                high = x2;
                x2 = x1;
                g2 = g1;
                x1 = high - kInvPhi * (high - low);
                g1 = gainAt(x1);
            } else {
                low = x1;
                x1 = x2;
                g1 = g2;
                x2 = low + kInvPhi * (high - low);
                g2 = gainAt(x2);
            }
        }
        best = std::max({best, g1, g2});
    }
    return best;
}

double TPeakMemo::Get(std::initializer_list<double> Key, const std::function<double()>& Find) const {
    if (!std::equal(Key.begin(), Key.end(), fKey.begin(), fKey.end())) {
        fKey.assign(Key.begin(), Key.end());
        fPeak = Find();
    }
    return fPeak;
}
