/*
 * Scales the lower half of each spectrum frame in equally wide bands, with an optional slow
 * oscillator moving each band's gain. ProcessSamples advances the oscillators of the bands in use
 * and then lets the base class do the block, so ProcessSpectrum finds fresh values in ModValue.
 * Band amounts are read straight from the parameters there, while the modulation settings and the
 * band count are kept in fields that ParameterChanged writes under the DSP lock.
 */
#include "effects/fx_fft16band_eq1/fx_fft16band_eq1.h"

#include "effects/effect_family.h"
#include "platform/dsp_lock.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace FXFFT16BandEQ1 {

namespace {

using U = TSynthCardEffect;

constexpr int32_t kValueFieldBits = 34;
constexpr int32_t kKnobStep = 44;

struct TBandTexts {
    std::array<std::string, U::kBands> Band, ModAmt, ModFrq, Number;
};

// The parameter rows keep bare pointers into these strings, so the strings are built once and must
// never be changed or freed while a row is in use.
const TBandTexts& Texts() {
    static const TBandTexts texts = [] {
        TBandTexts t;
        for (std::size_t b = 0; b < U::kBands; ++b) {
            const std::string number = std::to_string(b + 1);
            t.Band[b] = "Band" + number;
            t.ModAmt[b] = "ModAmt" + number;
            t.ModFrq[b] = "ModFrq" + number;
            t.Number[b] = number;
        }
        return t;
    }();
    return texts;
}

std::vector<TUnitParam> MakeParams() {
    const TBandTexts& t = Texts();
    std::vector<TUnitParam> rows;
    for (int32_t b = 0; b < U::kBands; ++b) {
        const auto k = static_cast<std::size_t>(b);
        // Knobs sit 44 apart: the fourth band, b = 3, lands at left 8 + 44 * 3 = 140 with the
        // caption "4".
        rows.push_back({U::kBand1 + b, t.Band[k].c_str(), 83, 1, 1000, 100, 1, "Band Amount", kKnob,
                        U::kBandsPanel, 40, 8 + kKnobStep * b, t.Number[k].c_str(), 0});
    }
    rows.push_back({U::kAllowMod, "AllowMod", 11, 0, 1, 0, 0,
                    "Save CPU time by disabling modulation calculations", kChoiceField, U::kModulationPanel,
                    4, 170, "Mod On", kValueFieldBits});
    rows.push_back({U::kBandCount, "Bands", 8, 1, 16, 8, 0,
                    "Number of bands to split the frequency spectrum into", kChoiceField, U::kBandsPanel, 4,
                    100, "Bands", kValueFieldBits});
    for (int32_t b = 0; b < U::kBands; ++b) {
        const auto k = static_cast<std::size_t>(b);
        rows.push_back({U::kModAmt1 + b, t.ModAmt[k].c_str(), 83, -1000, 1000, 0, 0, "ModAmt", kKnob,
                        U::kModulationPanel, 40, 8 + kKnobStep * b, t.Number[k].c_str(), 0});
    }
    for (int32_t b = 0; b < U::kBands; ++b) {
        const auto k = static_cast<std::size_t>(b);
        rows.push_back({U::kModFrq1 + b, t.ModFrq[k].c_str(), 59, 0, 212, 176, 0, "ModFrq", kKnob,
                        U::kModulationPanel, 104, 8 + kKnobStep * b, t.Number[k].c_str(), 0});
    }
    return rows;
}

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXFFT16BandEQ1"));
    Phase.fill(0.001);
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    // Built on first use and shared by all instances; the returned span points into it, so it has
    // to outlive the call.
    static const std::vector<TUnitParam> rows = MakeParams();
    return rows;
}

std::vector<TUnitPanel> TSynthCardEffect::EditorPanels() const {
    std::vector<TUnitPanel> panels = TFX_FFTEffectBase::EditorPanels();
    // A copy, not a reference, because the push_back calls below may move the vector's contents.
    const TUnitPanel eq = panels.front();
    const TUnitPanel bands{"Bands", kBodyPanel, eq.Left, eq.Top + eq.Height + 1, eq.Width - 2, 90};
    // The order of these two additions matters: kBandsPanel and kModulationPanel are numbered on
    // from the base's last panel, and the rows name their panels by those numbers.
    panels.push_back(bands);
    panels.push_back(
        {"Band Modulation", kBodyPanel, eq.Left, bands.Top + bands.Height + 1, eq.Width - 2, 158});
    return panels;
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TFX_FFTEffectBase::ParameterChanged(Index);
    TDspLockGuard lock;
    const double value = GetParamFloat(Index);
    if (Index == kAllowMod) {
        ModulationOn = value == 1;
    } else if (Index == kBandCount) {
        // The row's range of 1 to 16 matters here: ProcessSpectrum divides by this count, and
        // ProcessSamples uses it to index arrays of 16.
        BandCount = GetParamInt(Index);
    } else if (Index >= kModAmt1 && Index < kModAmt1 + kBands) {
        ModAmount[static_cast<std::size_t>(Index - kModAmt1)] = value * 0.01;
    } else if (Index >= kModFrq1 && Index < kModFrq1 + kBands) {
        // The frequency of MIDI note value - 104, in phase units per block.
        Increment[static_cast<std::size_t>(Index - kModFrq1)] =
            6.875 * std::exp2((value - 101) / 12) * Context->InvControlRate;
    }
}

void TSynthCardEffect::ProcessSamples() {
    if (ModulationOn) {
        for (std::size_t b = 0; b < static_cast<std::size_t>(BandCount); ++b) {
            // A parabola of period 4 in the phase that follows a sine closely.
            double& p = Phase[b];
            // Phases 0, 1, 2 and -1 give 0, 1, 0 and -1 before the amount is applied.
            ModValue[b] = p * (2 - std::abs(p)) * ModAmount[b];
            p += Increment[b];
            // Going back a whole period of 4 keeps the curve unbroken: 2.1 becomes -1.9, which
            // gives -0.19, just below the zero at 2.
            if (p > 2) {
                p -= 4;
            }
        }
    }
    TFX_FFTEffectBase::ProcessSamples();
}

void TSynthCardEffect::ProcessSpectrum() {
    const int32_t n = FrameLength();
    const int32_t half = n / 2;
    // A band is at least one bin wide: with fewer bins than bands, the first bands take one bin
    // each and the rest none. Bins left over after the last band go to the next band's amount.
    const int32_t width = std::max(half / BandCount, 1);
    // With 512 kept bins and 5 bands the width is 102, so the bands cover 510 bins and the last
    // two take the sixth amount.
    int32_t band = 0;
    for (int32_t start = 0; start < half; start += width, ++band) {
        double gain = GetParamFloat(kBand1 + band) * 0.01;
        if (ModulationOn) {
            // Modulation adds to the amount: 100 with a depth of 0.5 swings between 0.5 and 1.5.
            // The floor of 0 silences a band where a negative gain would bring it back inverted.
            gain = std::max(gain + ModValue[static_cast<std::size_t>(band)], 0.0);
        }
        // Keeps a last, partly filled band from running into the upper half.
        const int32_t end = std::min(start + width, half);
        for (std::size_t c = 0; c < 2; ++c) {
            for (auto k = static_cast<std::size_t>(start); k < static_cast<std::size_t>(end); ++k) {
                SpecRe[c][k] *= gain;
                SpecIm[c][k] *= gain;
            }
        }
    }
    for (std::size_t c = 0; c < 2; ++c) {
        std::fill(SpecRe[c].begin() + half, SpecRe[c].begin() + n, 0.0);
        std::fill(SpecIm[c].begin() + half, SpecIm[c].begin() + n, 0.0);
    }
}

} // namespace FXFFT16BandEQ1

TDSPPLuginX* const* CreateFXFFT16BandEQ1() {
    return (new FXFFT16BandEQ1::TSynthCardEffect())->GetPluginHandle();
}
