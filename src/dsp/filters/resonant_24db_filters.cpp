#include "dsp/filters/resonant_24db_filters.h"

#include "dsp/numeric_helpers.h"

#include <cmath>
#include <complex>

namespace {

using TComplex = std::complex<double>;

// The characteristic polynomial of a ladder of four equal stages StageNumerator /
// StageDenominator whose last output, Delay samples later and times Feedback, is taken from its
// input.
TDelayPolynomial LadderCharacteristic(const TDelayPolynomial& StageNumerator,
                                      const TDelayPolynomial& StageDenominator, double Feedback, int Delay) {
    return PolySum(PolyPower(StageDenominator, 4),
                   PolyScaled(PolyDelayed(PolyPower(StageNumerator, 4), Delay), Feedback));
}

} // namespace

T24DBResonantFilterLP::T24DBResonantFilterLP() {
    SetRanges(0.1, 1.0, 0.001, 3.999);
}

void T24DBResonantFilterLP::UpdateCoefficients() {
    // The coefficient of the 44.1 kHz mapping, scaled to the rate so the cutoff stays in Hz.
    constexpr double kRate024At44k = 44100.0 * 0.24;
    double f = MapRange(Cutoff * kInv22050 * kRate024At44k, 0.001, kRate024At44k, 0.1, 1.0) * NyquistScale();
    LimitDouble(f, FreqOutMin, FreqOutMax);
    MapResonance();
    const double g = f * 1.16;
    const double g2 = g * g;
    Coef1 = g;
    Coef2 = (1.0 - 0.15 * g2) * ResValue;
    gin = g2 * g2 * 0.35013;
    keep = 1.0 - g;
}

// Each stage is (1 + 0.3 z^-1) / (1 - keep z^-1), the input scaled by gin before the first.
double T24DBResonantFilterLP::PeakGain() const {
    return fPeak.Get({gin, keep, Coef2}, [this] {
        const double feedback = gin * Coef2;
        const TResponse response = [this, feedback](TComplex v) {
            const TComplex stages = FourthPower((1.0 + 0.3 * v) / (1.0 - keep * v));
            return gin * stages / (1.0 + feedback * v * stages);
        };
        return SweptPeakGain(response, LadderCharacteristic({1.0, 0.3}, {1.0, -keep}, feedback, 1));
    });
}

void T24DBResonantFilterLP::Reset() {
    TDSPCustomFilter::Reset();
    std::fill(std::begin(s), std::end(s), 0.0);
    std::fill(std::begin(p), std::end(p), 0.0);
}

TCustom24dBResonantFilter::TCustom24dBResonantFilter() {
    SetRanges(0.001, 1.0, 0.001, 0.88);
}

void TCustom24dBResonantFilter::UpdateCoefficients() {
    const double f = CutoffFraction();
    MapResonance();
    const double q = 1.0 - f;
    p = f + 0.8 * f * q;
    k = 2.0 * p - 1.0;
    r = (0.5 * q * (1.0 - q + 5.6 * q * q) + 1.0) * ResValue;
}

// Each stage is p (1 + z^-1) / (1 + k z^-1); the last one's previous output, times r, is taken
// from the input.
double TCustom24dBResonantFilter::LadderPeakGain(int Output) const {
    if (Output < 0 || Output > 2)
        return 0.0;
    return fPeak.Get({p, k, r, static_cast<double>(Output)}, [this, Output] {
        const TResponse response = [this, Output](TComplex v) {
            const TComplex stage = p * (1.0 + v) / (1.0 + k * v);
            const TComplex three = stage * stage * stage, four = three * stage;
            const TComplex input = 1.0 / (1.0 + r * v * four);
            return input * (Output == 0 ? four : Output == 1 ? 1.0 - four : 3.0 * (three - four));
        };
        return SweptPeakGain(response, LadderCharacteristic({p, p}, {1.0, k}, r, 1));
    });
}

void TCustom24dBResonantFilter::Reset() {
    TDSPCustomFilter::Reset();
    std::fill(std::begin(b), std::end(b), 0.0);
}

void TCustom24dBResonantFilter::ProcessSample() {
    const double v = Ladder(Input * 0.001);
    switch (Mode) {
    case 0:
        Output = b[4] * 1000.0;
        break;
    case 1:
        Output = (v - b[4]) * 1000.0;
        break;
    case 2:
        Output = 3.0 * (b[3] - b[4]) * 1000.0;
        break;
    default:
        Output = 0.0;
    }
}

T24DBResonantFilter3::T24DBResonantFilter3() {
    SetRanges(10.001, 16384.0, 0.001, 1.0);
}

void T24DBResonantFilter3::UpdateCoefficients() {
    const double top = Context->SampleRate * 0.12;
    double fr = CutoffFraction() * top;
    LimitDouble(fr, 0.001, top);
    MapResonance();
    const double f = fr * TwoOverRate;
    k = 3.6 * f - 1.6 * f * f - 1.0;
    p = (k + 1.0) * 0.5;
    // The resonance is scaled with e^((1 - p) * 1.386249): at full resonance the loop gain then
    // stays near one over the whole cutoff range.
    const double scale = std::exp((1.0 - p) * 1.386249);
    r = ResValue * scale;
}

double T24DBResonantFilter3::PeakGain() const {
    return fPeak.Get({p, k, r}, [this] {
        const TResponse response = [this](TComplex v) {
            const TComplex four = FourthPower(p * (1.0 + v) / (1.0 + k * v));
            return four / (1.0 + r * v * four);
        };
        return SweptPeakGain(response, LadderCharacteristic({p, p}, {1.0, k}, r, 1));
    });
}

void T24DBResonantFilter3::Reset() {
    TDSPCustomFilter::Reset();
    std::fill(std::begin(y), std::end(y), 0.0);
    std::fill(std::begin(oy), std::end(oy), 0.0);
    ox = 0.0;
}
