#include "dsp/dsp_delay.h"
#include "dsp/filters/butterworth_filters.h"
#include "dsp/filters/filter_types.h"
#include "dsp/filters/rbj_filters.h"
#include "dsp/filters/state_variable_filters.h"
#include "dsp/signal_constants.h"
#include "dsp/three_band_eq.h"
#include "filter_response.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kTolDb = 0.1;
constexpr int32_t kLength = 1 << 16;

// Every response against its textbook formula at 44.1, 48 and 96 kHz; frequencies in Hz are the
// same at every rate.
class FilterResponse : public testing::TestWithParam<int32_t> {
protected:
    void SetUp() override {
        CreateSignalConstants();
        SetupDSPContext(context, Rate(), Rate() / 1000);
    }
    void TearDown() override { FreeSignalConstants(); }

    int32_t Rate() const { return GetParam(); }

    void Prepare(TDSPCustomFilter& filter, double cutoff, double resonance, double bandwidth) {
        filter.SetContext(&context);
        filter.UpdateCoefficients();
        filter.SetCutoff(cutoff);
        filter.SetResonance(resonance);
        filter.SetBandwidth(bandwidth);
    }

    TDSPContext context{};
};

// The RBJ cookbook designs, written out here from the cookbook itself.
struct TCookbook {
    double b0, b1, b2, a0, a1, a2;
};

enum class TRbjKind { LP, HP, BPSkirt, BPPeak, Notch, AllPass, Peaking, LowShelf, HighShelf };

TCookbook Cookbook(TRbjKind kind, double f0, double rate, double q, double bwOctaves, double dbGain,
                   double slope) {
    const double w0 = 2.0 * std::numbers::pi * f0 / rate;
    const double cw = std::cos(w0), sw = std::sin(w0);
    const double alphaQ = sw / (2.0 * q);
    const double alphaBw = sw * std::sinh(std::numbers::ln2 / 2.0 * bwOctaves * w0 / sw);
    const double a = std::pow(10.0, dbGain / 40.0);
    const double alphaS = sw / 2.0 * std::sqrt((a + 1.0 / a) * (1.0 / slope - 1.0) + 2.0);
    const double sa = 2.0 * std::sqrt(a) * alphaS;
    switch (kind) {
    case TRbjKind::LP:
        return {(1 - cw) / 2, 1 - cw, (1 - cw) / 2, 1 + alphaQ, -2 * cw, 1 - alphaQ};
    case TRbjKind::HP:
        return {(1 + cw) / 2, -(1 + cw), (1 + cw) / 2, 1 + alphaQ, -2 * cw, 1 - alphaQ};
    case TRbjKind::BPSkirt: // alpha from the band width, numerator scaled by the peak gain q
        return {q * alphaBw, 0, -q * alphaBw, 1 + alphaBw, -2 * cw, 1 - alphaBw};
    case TRbjKind::BPPeak:
        return {alphaBw, 0, -alphaBw, 1 + alphaBw, -2 * cw, 1 - alphaBw};
    case TRbjKind::Notch:
        return {1, -2 * cw, 1, 1 + alphaBw, -2 * cw, 1 - alphaBw};
    case TRbjKind::AllPass:
        return {1 - alphaBw, -2 * cw, 1 + alphaBw, 1 + alphaBw, -2 * cw, 1 - alphaBw};
    case TRbjKind::Peaking:
        return {1 + alphaBw * a, -2 * cw, 1 - alphaBw * a, 1 + alphaBw / a, -2 * cw, 1 - alphaBw / a};
    case TRbjKind::LowShelf:
        return {a * ((a + 1) - (a - 1) * cw + sa), 2 * a * ((a - 1) - (a + 1) * cw),
                a * ((a + 1) - (a - 1) * cw - sa), (a + 1) + (a - 1) * cw + sa,
                -2 * ((a - 1) + (a + 1) * cw),     (a + 1) + (a - 1) * cw - sa};
    case TRbjKind::HighShelf:
        return {a * ((a + 1) + (a - 1) * cw + sa), -2 * a * ((a - 1) + (a + 1) * cw),
                a * ((a + 1) + (a - 1) * cw - sa), (a + 1) - (a - 1) * cw + sa,
                2 * ((a - 1) - (a + 1) * cw),      (a + 1) - (a - 1) * cw - sa};
    }
    return {};
}

template <class T>
void CheckRbj(TDSPContext& context, TRbjKind kind, double resonance, double bandwidth, const char* label) {
    T filter;
    filter.SetContext(&context);
    filter.UpdateCoefficients();
    // A cutoff of 2040.8163 puts the design frequency at 1000 Hz at every rate.
    filter.SetCutoff(1000.0 / 0.49);
    filter.SetResonance(resonance);
    filter.SetBandwidth(bandwidth);
    const double rate = context.SampleRate;
    const double bandScale = (kind == TRbjKind::Notch || kind == TRbjKind::AllPass) ? 10.0 : 1.0;
    const double q = kind == TRbjKind::BPSkirt ? filter.ResValue : 32.0 * filter.ResValue;
    const double db = kind == TRbjKind::Peaking ? 40.0 * 1.9675 * filter.ResValue : 16.0 * filter.ResValue;
    const TCookbook c = Cookbook(kind, 1000.0, rate, q, filter.BandValue * bandScale, db, filter.Bandwidth);
    const auto h = MeasureImpulseResponse(filter, kLength);
    ExpectResponseNear(
        h, rate, [&](double hz) { return DigitalBiquad(hz, rate, c.b0, c.b1, c.b2, c.a0, c.a1, c.a2); },
        kTolDb, label);
}

TEST_P(FilterResponse, RbjBiquadsMatchTheCookbookAtTheirFrequencyInHz) {
    CheckRbj<TRBJFilterLP>(context, TRbjKind::LP, 0.02, 0.5, "RBJ low-pass");
    CheckRbj<TRBJFilterHP>(context, TRbjKind::HP, 0.03, 0.5, "RBJ high-pass");
    CheckRbj<TRBJFilterBPFS>(context, TRbjKind::BPSkirt, 0.6, 0.7, "RBJ band-pass, skirt");
    CheckRbj<TRBJFilterBPFP>(context, TRbjKind::BPPeak, 0.5, 0.7, "RBJ band-pass, peak");
    CheckRbj<TRBJFilterNotch>(context, TRbjKind::Notch, 0.5, 0.1, "RBJ notch");
    CheckRbj<TRBJFilterAPF>(context, TRbjKind::AllPass, 0.5, 0.1, "RBJ all-pass");
    CheckRbj<TRBJFilterPeakIngEQ>(context, TRbjKind::Peaking, 0.1, 1.0, "RBJ peaking EQ");
    CheckRbj<TRBJFilterLowShelf>(context, TRbjKind::LowShelf, 0.5, 0.5, "RBJ low shelf");
    CheckRbj<TRBJFilterHighShelf>(context, TRbjKind::HighShelf, 0.5, 0.9, "RBJ high shelf");
}

// The Butterworth types against their analog prototypes N(s) / D(s), bilinear-transformed with
// the cutoff prewarped: the exact sections 1 / (s^2 + sqrt2 s + 1) and their high-pass, the
// resonant types 0 and 1 with the damping d = 1.3 - ResValue, and the band types around
// W = tan(pi 1000 / fs) with the band B = tan(pi 500 / fs) (1 + W^2) (Bandwidth * 22050 = 500 Hz).
TEST_P(FilterResponse, ButterworthTypesMatchTheirAnalogPrototypes) {
    const double rate = Rate();
    const double wc = std::tan(std::numbers::pi * 1000.0 / rate);
    const double w2 = wc * wc;
    const double band = std::tan(std::numbers::pi * 500.0 / rate) * (1.0 + w2);
    const double sqrt2 = std::numbers::sqrt2;
    TButterworthFilterLP2 lp2;
    TButterworthFilterHP2 hp2;
    TButterworthFilterBP2 bp2;
    TButterworthFilterBR2 br2;
    TButterworthFilterLP lp;
    TButterworthFilterHP hp;
    struct TCase {
        TDSPCustomFilter* filter;
        double resonance, bandwidth;
        double sScale; // 1 / wc for the low- and high-passes, whose s is normalised to the cutoff
        std::array<double, 6> prototype; // B0, B1, B2, A0, A1, A2; a nan damping is 1.3 - ResValue
        const char* label;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TCase cases[] = {
        {&lp2, 0.5, 0.5, 1 / wc, {1, 0, 0, 1, sqrt2, 1}, "Butterworth low-pass"},
        {&hp2, 0.5, 0.5, 1 / wc, {0, 0, 1, 1, sqrt2, 1}, "Butterworth high-pass"},
        {&bp2, 0.5, 500.0 / 22050.0, 1, {0, band, 0, w2, band, 1}, "Butterworth band-pass"},
        {&br2, 0.5, 500.0 / 22050.0, 1, {w2, 0, 1, w2, band, 1}, "Butterworth band-reject"},
        {&lp, 0.3, 0.5, 1 / wc, {1, 0, 0, 1, nan, 1}, "resonant low-pass"},
        {&hp, 0.6, 0.5, 1 / wc, {0, 0, 1, 1, nan, 1}, "resonant high-pass"},
    };
    for (const TCase& c : cases) {
        Prepare(*c.filter, 1000.0, c.resonance, c.bandwidth);
        std::array<double, 6> p = c.prototype;
        if (std::isnan(p[4]))
            p[4] = 1.3 - c.filter->ResValue;
        ExpectResponseNear(
            MeasureImpulseResponse(*c.filter, kLength), rate,
            [&](double hz) {
                const TComplex s = BilinearS(hz, rate) * c.sScale;
                return (p[0] + p[1] * s + p[2] * s * s) / (p[3] + p[4] * s + p[5] * s * s);
            },
            kTolDb, c.label);
    }
}

// Each of the two passes is a Chamberlin section with f = 2 sin(pi fc / fs); its responses over
// D = 1 + (f^2 + fq - 2) z^-1 + (1 - fq) z^-2 are f^2 (low), (1 - z^-1)^2 (high), f (1 - z^-1)
// (band), their sum (notch) and their difference (peak).
TEST_P(FilterResponse, StateVariableFiltersAreTwoChamberlinPasses) {
    const double rate = Rate();
    struct TCase {
        TCustomStateVariableFilter* filter;
        double cutoff;
        double fc; // the frequency the cutoff gives
        const char* label;
    };
    TStateVariableFilterLP lp;
    TStateVariableFilterHP hp;
    TStateVariableFilterBP bp;
    TStateVariableFilterNOTCH notch;
    TStateVariableFilterPEAKING peaking;
    const TCase cases[] = {
        {&lp, 1000.0, 1000.0, "low-pass"},
        {&hp, 1500.0, 1500.0, "high-pass"},
        {&bp, 800.0, 800.0, "band-pass"},
        {&notch, 2000.0, 2000.0, "notch"},
        {&peaking, 0.48 * 44100.0 / 2.0, 4000.0, "peaking"},
    };
    for (const TCase& c : cases) {
        Prepare(*c.filter, c.cutoff, 0.5, 0.5);
        const double f = 2.0 * std::sin(std::numbers::pi * c.fc / rate);
        const double q = c.filter->q;
        const double ig = c.filter->ig;
        const int16_t mode = c.filter->Mode;
        const auto h = MeasureImpulseResponse(*c.filter, kLength, 1e-6);
        ExpectResponseNear(
            h, rate,
            [&](double hz) {
                const TComplex z1 = UnitDelay(hz, rate);
                const TComplex u = 1.0 - z1;
                const TComplex d = 1.0 + (f * f + f * q - 2.0) * z1 + (1.0 - f * q) * z1 * z1;
                const TComplex low = f * f / d, high = u * u / d, band = f * u / d;
                const TComplex pass[] = {low, high, band, high + low, low - high};
                return ig * pass[mode] * pass[mode];
            },
            kTolDb, c.label);
    }
}

TEST_P(FilterResponse, CombAndAllPassMatchTheirFormulas) {
    const double rate = Rate();
    for (double g : {0.5, -0.7}) {
        TDSPCombFilter comb;
        TDSPAllPassFilter allPass;
        for (TDSPDelay* delay : {static_cast<TDSPDelay*>(&comb), static_cast<TDSPDelay*>(&allPass)}) {
            delay->SetContext(&context);
            delay->UpdateCoefficients();
            delay->SetMaxLength(100);
            delay->SetLength(1.5); // 1.5 ms
            delay->SetFeedback(g);
        }
        const int n = comb.IntLength;
        EXPECT_EQ(n, 3 * (Rate() / 1000) / 2);
        auto zn = [&](double hz) { return std::pow(UnitDelay(hz, rate), n); };
        ExpectResponseNear(
            MeasureImpulseResponse(comb, 1 << 17), rate,
            [&](double hz) { return zn(hz) / (1.0 - g * zn(hz)); }, kTolDb, "comb");
        ExpectResponseNear(
            MeasureImpulseResponse(allPass, 1 << 17), rate,
            [&](double hz) { return (-g + zn(hz)) / (1.0 - g * zn(hz)); }, kTolDb, "all-pass");
    }
}

// The three-band prototype (gL + gM s/Q + gH s^2) / (1 + s/Q + s^2) warped at the mid frequency,
// with gains of 6 dB per doubling.
TEST_P(FilterResponse, EqualiserMatchesItsPrototypeAtItsFrequencyInHz) {
    const double rate = Rate();
    TDSP3BandEQ eq;
    eq.SetContext(&context);
    eq.SetFrequency(1000.0);
    eq.SetQ(0.7);
    eq.SetLowGain(6.0);
    eq.SetMidGain(-12.0);
    eq.SetHighGain(3.0);
    const double gL = 2.0, gM = 0.25, gH = std::sqrt(2.0);
    const double w0 = std::tan(std::numbers::pi * 1000.0 / rate);
    ExpectResponseNear(
        MeasureImpulseResponse(eq, kLength), rate,
        [&](double hz) {
            const TComplex s = BilinearS(hz, rate) / w0;
            return (gL + gM * s / 0.7 + gH * s * s) / (1.0 + s / 0.7 + s * s);
        },
        kTolDb, "equaliser");
}

INSTANTIATE_TEST_SUITE_P(Rates, FilterResponse, testing::Values(44100, 48000, 96000));

} // namespace

namespace {

// A cutoff in Hz gives the same response in Hz at every rate: each type's magnitude at 48 and
// 96 kHz against its magnitude at 44.1 kHz. Left out: the IIR notch (its resonance is a pole
// radius, so its width follows the rate) and the pink-noise filter (fixed poles, no frequency).
// The four-stage ladder of type 7 has zeros fixed per sample, which bend its slope a little.
TEST(FilterRates, EveryTypeKeepsItsResponseInHzAtEveryRate) {
    CreateSignalConstants();
    auto measure = [](int type, int32_t rate) {
        TDSPContext context{};
        SetupDSPContext(context, rate, rate / 1000);
        auto filter = CreateFilterOfType(type);
        filter->SetContext(&context);
        filter->UpdateCoefficients();
        filter->SetCutoff(2000.0);
        filter->SetResonance(0.3);
        filter->SetBandwidth(0.3);
        return MeasureImpulseResponse(*filter, kLength);
    };
    for (int type = 0; type < kFilterTypeCount; ++type) {
        if (type == 18 || type == 36 || type == 37)
            continue;
        const auto reference = measure(type, 44100);
        for (int32_t rate : {48000, 96000}) {
            const auto h = measure(type, rate);
            for (double hz : {300.0, 1000.0, 1500.0}) {
                const double db = 20.0 * std::log10(std::abs(ResponseAt(h, hz, rate)) /
                                                    std::abs(ResponseAt(reference, hz, 44100)));
                EXPECT_NEAR(db, 0.0, type == 7 ? 2.5 : 1.5)
                    << "type " << type << " at " << hz << " Hz, " << rate << " Hz rate";
            }
        }
    }
    FreeSignalConstants();
}

} // namespace
