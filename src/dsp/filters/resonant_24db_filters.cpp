#include "dsp/filters/resonant_24db_filters.h"

#include "dsp/filters/rational_peak.h"
#include "dsp/numeric_helpers.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

using TComplex = std::complex<double>;

// The characteristic polynomial of a ladder of four equal stages StageNumerator /
// StageDenominator, each of degree 1 in z, whose last output, a sample later and times Feedback,
// is taken from its input: z StageDenominator^4 + Feedback StageNumerator^4.
TBilinearPolynomial<6> LadderCharacteristic(const TBilinearPolynomial<2>& StageNumerator,
                                            const TBilinearPolynomial<2>& StageDenominator, double Feedback) {
    return PolySum(PolyProduct(ZPlus(0.0), PolyPower<4>(StageDenominator)),
                   PolyScaled(PolyProduct(kLackingDegree, PolyPower<4>(StageNumerator)), Feedback));
}

// Type 7: stages (z + 0.3) / (z - keep), keep = 1 - g, the input scaled by gin before
// the first; the feedback Coef2 is taken after gin.
struct TZeroLadderForm {
    // g = f x 1.16 with f within 0.1 .. 1.
    static constexpr double kLowestFrequency = 0.1;
    static constexpr double kHighestFrequency = 1.2;
    static constexpr double kLargestFeedback = 4.0;

    static double InputGain(double g) {
        const double g2 = g * g;
        return g2 * g2 * 0.35013;
    }
    static TBilinearPolynomial<6> Characteristic(double g, double Feedback) {
        return LadderCharacteristic(ZPlus(0.3), ZPlus(-(1.0 - g)), InputGain(g) * Feedback);
    }
    static double Peak(double g, double Feedback) {
        const double keep = 1.0 - g, gin = InputGain(g), feedback = gin * Feedback;
        const auto response = [keep, gin, feedback](TComplex e) {
            const TComplex stages = FourthPower((1.3 + e) / ((1.0 - keep) + e));
            return gin * stages / (1.0 + feedback * stages / (1.0 + e));
        };
        return SweptPeakGain(response, Characteristic(g, Feedback));
    }
};

// Types 8 to 11: stages p (z + 1) / (z + k), k = 2 p - 1, the last one's previous output,
// times r, taken from the input; Output reads the low-pass (0), high-pass (1) or band-pass (2)
// output, type 8 the low-pass.
TBilinearPolynomial<6> PoleLadderCharacteristic(double p, double r) {
    return LadderCharacteristic(PolyScaled(ZPlus(1.0), p), ZPlus(2.0 * p - 1.0), r);
}

template <int Output> struct TPoleLadderForm {
    // p from a hundredth of a hertz at 44.1 kHz up to the Nyquist frequency; a cutoff set lower
    // still (a modulation that takes it to 0) is searched as it comes.
    static constexpr double kLowestFrequency = 1e-6;
    static constexpr double kHighestFrequency = 1.0;
    // r up to 3.8 x 0.88 for types 9 to 11, 4 for type 8.
    static constexpr double kLargestFeedback = 4.0;

    static double Peak(double p, double r) {
        const double k = 2.0 * p - 1.0;
        const auto response = [p, k, r](TComplex e) {
            const TComplex stage = p * (2.0 + e) / ((1.0 + k) + e);
            const TComplex three = stage * stage * stage, four = three * stage;
            const TComplex input = 1.0 / (1.0 + r * four / (1.0 + e));
            return input * (Output == 0 ? four : Output == 1 ? 1.0 - four : 3.0 * (three - four));
        };
        // The stages' corner lies near 2 p / pi of the Nyquist frequency, and the resonance no
        // lower: the grid starts well below it.
        return SweptPeakGain(response, PoleLadderCharacteristic(p, r), std::min(1e-5, 1e-2 * p));
    }
};

// The gain of the ladder's Output as Memo keeps it: searched (Exact) or bounded (Bound).
double LadderGain(const TPeakMemo& Memo, int Output, double p, double r, bool Bounded) {
    auto gain = [&Memo, p, r, Bounded]<class Form>(Form) {
        return Bounded ? Memo.Bound<Form>(p, r) : Memo.Exact<Form>(p, r);
    };
    switch (Output) {
    case 0:
        return gain(TPoleLadderForm<0>{});
    case 1:
        return gain(TPoleLadderForm<1>{});
    case 2:
        return gain(TPoleLadderForm<2>{});
    default:
        return 0.0;
    }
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
    gin = TZeroLadderForm::InputGain(g);
    keep = 1.0 - g;
}

double T24DBResonantFilterLP::PeakGain() const {
    return fPeak.Exact<TZeroLadderForm>(Coef1, Coef2);
}

double T24DBResonantFilterLP::PeakGainBound() const {
    return fPeak.Bound<TZeroLadderForm>(Coef1, Coef2);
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

double TCustom24dBResonantFilter::LadderPeakGain(int Output) const {
    return LadderGain(fPeak, Output, p, r, false);
}

double TCustom24dBResonantFilter::LadderPeakGainBound(int Output) const {
    return LadderGain(fPeak, Output, p, r, true);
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
    return fPeak.Exact<TPoleLadderForm<0>>(p, r);
}

double T24DBResonantFilter3::PeakGainBound() const {
    return fPeak.Bound<TPoleLadderForm<0>>(p, r);
}

bool T24DBResonantFilter3::RingsOn() const {
    return !PolesInside(PoleLadderCharacteristic(p, r));
}

void T24DBResonantFilter3::Reset() {
    TDSPCustomFilter::Reset();
    std::fill(std::begin(y), std::end(y), 0.0);
    std::fill(std::begin(oy), std::end(oy), 0.0);
    ox = 0.0;
}
