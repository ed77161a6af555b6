#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

// The response at Hz of a filter whose impulse response is Impulse, sampled at Rate.
inline std::complex<double> ResponseAt(const std::vector<double>& Impulse, double Hz, double Rate) {
    std::complex<double> sum = 0;
    const double w = -2 * std::numbers::pi * Hz / Rate;
    for (std::size_t n = 0; n < Impulse.size(); ++n) {
        sum += Impulse[n] * std::polar(1.0, w * static_cast<double>(n));
    }
    return sum;
}

inline double Decibels(double Gain) {
    return 20 * std::log10(Gain);
}
