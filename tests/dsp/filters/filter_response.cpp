/*
 * Turns a running block into numbers that can be held against a formula. MeasureImpulseResponse
 * records the block's answer to one impulse, ResponseAt sums that record into a complex gain at
 * one frequency, and ExpectResponseNear does so at each test frequency and compares with the
 * caller's reference. The remaining functions supply the terms from which such references are
 * built.
 */
#include "filter_response.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

std::vector<double> MeasureImpulseResponse(TDSPControl& block, int32_t length, double amplitude) {
    // The block must already have its context, which sets how many samples each ProcessBuffer call
    // handles.
    const int32_t ms = block.Context->MsLength;
    std::vector<double> h;
    std::vector<double> buffer(ms);
    h.reserve(length + ms);
    while (static_cast<int32_t>(h.size()) < length) {
        std::fill(buffer.begin(), buffer.end(), 0.0);
        if (h.empty())
            buffer[0] = amplitude;
        block.ProcessBuffer(buffer.data());
        for (double y : buffer)
            h.push_back(y / amplitude);
    }
    // Whole blocks overshoot the length: 65536 samples at 44 per block take 1490 blocks, or 65560
    // samples, and the last 24 are dropped.
    h.resize(length);
    return h;
}

TComplex ResponseAt(const std::vector<double>& h, double hz, double rate) {
    const TComplex step = UnitDelay(hz, rate);
    TComplex z(1.0, 0.0), sum(0.0, 0.0);
    // Sums h[n] e^(-j w n) directly, which allows any frequency, not only the bins of an FFT.
    for (size_t n = 0; n < h.size(); ++n) {
        sum += h[n] * z;
        // Re-derive the phase now and then, so rounding does not pile up over long responses.
        z = (n % 1024 == 1023) ? std::polar(1.0, -2.0 * std::numbers::pi * hz * (n + 1) / rate) : z * step;
    }
    return sum;
}

TComplex UnitDelay(double hz, double rate) {
    return std::polar(1.0, -2.0 * std::numbers::pi * hz / rate);
}

TComplex DigitalBiquad(double hz, double rate, double b0, double b1, double b2, double a0, double a1,
                       double a2) {
    const TComplex z1 = UnitDelay(hz, rate);
    return (b0 + b1 * z1 + b2 * z1 * z1) / (a0 + a1 * z1 + a2 * z1 * z1);
}

TComplex BilinearS(double hz, double rate) {
    return {0.0, std::tan(std::numbers::pi * hz / rate)};
}

const std::vector<double>& TestFrequencies() {
    static const std::vector<double> frequencies = {30,   100,  300,  700,  950,   1000,
                                                    1050, 1400, 3000, 8000, 15000, 20000};
    return frequencies;
}

void ExpectResponseNear(const std::vector<double>& h, double rate,
                        const std::function<TComplex(double hz)>& reference, double tolDb,
                        const std::string& label) {
    for (double hz : TestFrequencies()) {
        const TComplex measured = ResponseAt(h, hz, rate);
        const TComplex expected = reference(hz);
        // Near a zero of the reference a ratio in decibels or a phase would magnify tiny errors,
        // so the plain difference is used there.
        if (std::abs(expected) > 1e-3) {
            EXPECT_NEAR(20.0 * std::log10(std::abs(measured) / std::abs(expected)), 0.0, tolDb)
                << label << " magnitude at " << hz << " Hz, " << rate << " Hz rate";
            // The angle of the quotient avoids a false error of 2 pi when the two phases lie on
            // either side of pi.
            EXPECT_NEAR(std::arg(measured / expected), 0.0, 0.01)
                << label << " phase at " << hz << " Hz, " << rate << " Hz rate";
        } else {
            EXPECT_NEAR(std::abs(measured - expected), 0.0, 1e-4)
                << label << " value at " << hz << " Hz, " << rate << " Hz rate";
        }
    }
}
