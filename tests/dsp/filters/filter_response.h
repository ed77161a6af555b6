#pragma once

#include "dsp/dsp_context.h"
#include "dsp/dsp_control.h"

#include <complex>
#include <functional>
#include <string>
#include <vector>

// The shared harness of the response tests: a block's impulse response, its frequency response
// at any frequency, and the comparison of that response with a textbook one.

using TComplex = std::complex<double>;

// Feeds one impulse of the given amplitude and then silence through the block's in-place
// buffer operation, one millisecond at a time; the result is divided by the amplitude (a small
// amplitude keeps limiters and soft clips of a filter out of the way).
std::vector<double> MeasureImpulseResponse(TDSPControl& block, int32_t length, double amplitude = 1.0);

// The frequency response at hz of an impulse response taken at the rate.
TComplex ResponseAt(const std::vector<double>& h, double hz, double rate);

// e^(-j w) at hz: the unit delay on the unit circle.
TComplex UnitDelay(double hz, double rate);

// (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2) at hz.
TComplex DigitalBiquad(double hz, double rate, double b0, double b1, double b2, double a0, double a1,
                       double a2);

// The bilinear transform's analog frequency at hz: s = j tan(pi hz / rate).
TComplex BilinearS(double hz, double rate);

// Frequencies from 30 Hz to 20 kHz at which the responses are compared.
const std::vector<double>& TestFrequencies();

// Expects the measured response to match the reference within tolDb decibels and 0.01 radians
// wherever the reference is above -60 dB, and within 1e-4 in value below that.
void ExpectResponseNear(const std::vector<double>& h, double rate,
                        const std::function<TComplex(double hz)>& reference, double tolDb,
                        const std::string& label);
