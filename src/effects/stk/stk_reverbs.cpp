/*
 * Derives the line lengths and comb feedbacks of two reverbs from the sample rate and a decay
 * time. SetT60 does all the sizing, so it runs from the constructors and again, with the kept T60,
 * when the context changes. Both constructors therefore need Context to be in place already.
 */
#include "effects/stk/stk_reverbs.h"

#include "dsp/numeric_helpers.h"

namespace {

constexpr std::array<int32_t, 4> kPrcLengths44100 = {353, 1097, 1777, 2137};
constexpr std::array<int32_t, 14> kNRevLengths25641 = {1433, 1601, 1867, 2053, 2251, 2399, 347,
                                                       113,  37,   59,   53,   43,   37,   29};

// The feedback of a comb of Length samples that decays by 60 dB in Seconds.
double CombCoefficient(int32_t Length, double Seconds, double Rate) {
    // A sample goes round Seconds x Rate / Length times in that span, and that many coefficients
    // multiply to 10^-3. For 1777 samples, 0.05 s and 44100 Hz the exponent is -5331 / 2205, about
    // -2.42, giving roughly 0.0038.
    return PowerExp(10.0, -3.0 * Length / (Seconds * Rate));
}

} // namespace

void TDSPSTK_Reverb::SetContext(TDSPContext* Ctx) {
    TDSPSTK_Stk::SetContext(Ctx);
    SetT60(T60);
}

bool TDSPSTK_Reverb::IsPrime(int32_t N) {
    if (N == 2) {
        return true;
    }
    if (N % 2 == 0) {
        return false;
    }
    // The + 1 lets the loop reach the root itself: 49 is found composite by 7 only because 7 < 8.
    for (int32_t i = 3; i < std::sqrt(static_cast<double>(N)) + 1; i += 2) {
        if (N % i == 0) {
            return false;
        }
    }
    return true;
}

int32_t TDSPSTK_Reverb::ScaledPrime(double Scale, int32_t Length) {
    // A length of 29 scaled by 44100 / 25641 gives 49.88, cut to 49; 49 and 51 are composite, so
    // the result is 53.
    int32_t n = FastTrunc2(Scale * Length);
    if (n % 2 == 0) {
        ++n;
    }
    while (!IsPrime(n)) {
        n += 2;
    }
    return n;
}

TDSPSTK_PRCRev::TDSPSTK_PRCRev() {
    SetEffectMix(0.5);
    SetT60(0.05);
}

std::array<int32_t, 4> TDSPSTK_PRCRev::Lengths(double Rate) {
    std::array<int32_t, 4> lengths = kPrcLengths44100;
    const double scale = Rate / 44100;
    if (scale != 1.0) {
        for (int32_t& length : lengths) {
            length = ScaledPrime(scale, length);
        }
    }
    return lengths;
}

void TDSPSTK_PRCRev::SetT60(double Seconds) {
    T60 = Seconds;
    const double rate = Context->SampleRate;
    const std::array<int32_t, 4> lengths = Lengths(rate);
    for (std::size_t i = 0; i < 2; ++i) {
        AllPasses[i].SetLength(lengths[i], lengths[i]);
        Combs[i].SetLength(lengths[i + 2], lengths[i + 2]);
        // The :: reaches the function above, which the member array of the same name hides here.
        CombCoefficient[i] = ::CombCoefficient(lengths[i + 2], Seconds, rate);
    }
    Output = 0.0;
}

TDSPSTK_NRev::TDSPSTK_NRev() {
    SetT60(0.05);
}

std::array<int32_t, 14> TDSPSTK_NRev::Lengths(double Rate) {
    std::array<int32_t, 14> lengths = kNRevLengths25641;
    for (int32_t& length : lengths) {
        length = ScaledPrime(Rate / 25641, length);
    }
    return lengths;
}

void TDSPSTK_NRev::SetT60(double Seconds) {
    T60 = Seconds;
    const double rate = Context->SampleRate;
    const std::array<int32_t, 14> lengths = Lengths(rate);
    for (std::size_t i = 0; i < Combs.size(); ++i) {
        Combs[i].SetLength(lengths[i], lengths[i]);
        CombCoefficient[i] = ::CombCoefficient(lengths[i], Seconds, rate);
    }
    for (std::size_t j = 0; j < AllPasses.size(); ++j) {
        // The all-passes take their lengths from index 6 of the table on, where 347 stands before
        // scaling.
        AllPasses[j].SetLength(lengths[6 + j], lengths[6 + j]);
    }
    LowPass = 0.0;
    Output = 0.0;
}
