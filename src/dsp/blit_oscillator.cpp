/*
 * Integrates a train of band-limited pulses into the output. When the pulse phase wraps,
 * ProcessSample calls StartCycle, which fixes increment, harmonic count and weights until the next
 * wrap.
 */
#include "dsp/blit_oscillator.h"

#include "dsp/numeric_helpers.h"
#include "dsp/signal_constants.h"

#include <cmath>
#include <numbers>

TDSPBlitOscillator::TDSPBlitOscillator() {
    PhaseMax = 96;
    PhaseRange = 48;
    Inputs[1] = ThreeSignal;
    Amplitude = 3.0;
    const double k = std::tan(std::numbers::pi * 0.0001);
    leak_ = (1 - k) / (1 + k);
}

void TDSPBlitOscillator::SetAmplitude(double value) {
    Amplitude = 3 * value;
}

void TDSPBlitOscillator::Reset() {
    TDSPGenOsc::Reset();
    previousPulse_ = 0;
    previousOutput_ = 0;
}

void TDSPBlitOscillator::StartCycle() {
    if (pulsePhase_ >= 1)
        pulsePhase_ -= 1;
    cycleIncrement_ = Increment;
    period_ = 1 / cycleIncrement_;
    // A period of 100 samples gives 51 terms: the constant one and harmonics 1 to 50, the last at
    // half the sample rate.
    harmonics_ = FastTrunc(period_ * 0.5) + 1;
    const double exponent = 2 / period_;
    ratio_ = exponent == 0 ? 1.0 : std::pow(rollOff_, exponent);
    ratioPower_ = harmonics_ == 0 ? 1.0 : std::pow(ratio_, harmonics_);
}

void TDSPBlitOscillator::ProcessSample() {
    if (pulsePhase_ >= 1 || cycleIncrement_ == 0)
        StartCycle();
    const double theta = 2 * std::numbers::pi * pulsePhase_;
    const double r = ratio_, rM = ratioPower_, cosTheta = std::cos(theta);
    // Closed form of the sum of ratio_^k * cos(k * theta) for k below harmonics_, over the period;
    // subtracting the increment removes the constant term, k = 0.
    const double pulse =
        (1 - rM * std::cos(harmonics_ * theta) - r * (cosTheta - rM * std::cos((harmonics_ - 1) * theta))) /
            ((r * (r - 2 * cosTheta) + 1) * period_) -
        cycleIncrement_;
    pulsePhase_ += cycleIncrement_;
    // The leak, just under 1, lets any offset in the running sum die away.
    previousOutput_ = (pulse + previousPulse_) * 0.5 + leak_ * previousOutput_;
    previousPulse_ = pulse;
    Output = previousOutput_;
}
