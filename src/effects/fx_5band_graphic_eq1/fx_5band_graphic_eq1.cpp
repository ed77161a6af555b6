#include "effects/fx_5band_graphic_eq1/fx_5band_graphic_eq1.h"

#include "dsp/numeric_helpers.h"
#include "effects/effect_family.h"
#include "effects/eq_flush.h"
#include "effects/unit_hints.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace FX5BandGraphicEQ1 {

namespace {

using U = TSynthCardEffect;

constexpr int32_t kKnobTop = 36;

constexpr TUnitParam kParams[] = {
    {U::kDry, "Dry Out", 46, 0, 200, 35, 0, kDryHint, kKnob, kUnitPanel, kKnobTop, 62, "Dry", 0},
    {U::kWet, "Wet Out", 46, 0, 200, 65, 0, kWetHint, kKnob, kUnitPanel, kKnobTop, 16, "Wet", 0},
    {U::kBand1, "100hz", 59, 0, 512, 256, 1, "100 hz Bandwidth", kKnob, kUnitPanel, kKnobTop, 118, "Band1",
     0},
    {U::kBand2, "300hz", 59, 0, 512, 256, 1, "300 hz Bandwidth", kKnob, kUnitPanel, kKnobTop, 164, "Band2",
     0},
    {U::kBand3, "1Khz", 59, 0, 512, 256, 1, "1 Khz Bandwidth", kKnob, kUnitPanel, kKnobTop, 210, "Band3", 0},
    {U::kBand4, "3Khz", 59, 0, 512, 256, 1, "3 Khz Bandwidth", kKnob, kUnitPanel, kKnobTop, 256, "Band4", 0},
    {U::kBand5, "10Khz", 59, 0, 512, 256, 1, "10 Khz Bandwidth", kKnob, kUnitPanel, kKnobTop, 302, "Band5",
     0},
};

constexpr double kBandGain = 12.0;

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FX5BandGraphicEQ1"));
    SetLevelParams(kDry, kWet);
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TSynthcardFX::ParameterChanged(Index);
    if (Index == kWet) {
        // The five bands share the wet level.
        Wet *= 0.2;
    } else if (Index >= kBand1 && Index <= kBand5) {
        const auto band = static_cast<std::size_t>(Index - kBand1);
        DesignBand(Bands[band], kCentres[band], GetParamFloat(Index) / 512);
    }
}

void TSynthCardEffect::DesignBand(TBand& Band, double Centre, double Octaves) {
    const double rate = Context->SampleRate;
    if (Centre >= rate / 2) {
        // No band-pass exists at or above half the rate: the band is silent there.
        Band.B0 = Band.B2 = Band.A1 = Band.A2 = 0.0;
        return;
    }
    const double w0 = 2 * std::numbers::pi * Centre / rate;
    const double sn = std::sin(w0);
    const double cs = std::cos(w0);
    const double alpha = sn * Sinh(std::numbers::ln2 / 2 * Octaves * w0 / sn);
    const double a0 = 1 + alpha;
    Band.B0 = kBandGain * alpha / a0;
    Band.B2 = -kBandGain * alpha / a0;
    Band.A1 = -2 * cs / a0;
    Band.A2 = (1 - alpha) / a0;
}

// The editor holds 81 pixels under the title panel: a panel of 90 would have its lower border cut
// off by the editor's edge.
std::vector<TUnitPanel> TSynthCardEffect::EditorPanels() const {
    TUnitPanel panel = UnitPanel("EQ-5Band", 90);
    panel.Height = std::min(panel.Height, EditorHeight - 1 - panel.Top);
    return {panel};
}

void TSynthCardEffect::ProcessSamples() {
    // Every block is processed, also one entered after a silent or bypassed block: the first
    // block of an apply comes after no block at all.
    Processed = true;
    double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const int32_t count = Context->StereoLength;
    const double wet = Wet;
    const double dry = Dry;
    // Both channels' states as lane pairs and the coefficients in locals, so that a store into
    // the blocks cannot be one into them.
    constexpr std::size_t bands = kBands;
    TStereoLanes x1[bands], x2[bands], y1[bands], y2[bands];
    double b0[bands], b2[bands], a1[bands], a2[bands];
    for (std::size_t b = 0; b < bands; ++b) {
        const TBand& band = Bands[b];
        b0[b] = band.B0;
        b2[b] = band.B2;
        a1[b] = band.A1;
        a2[b] = band.A2;
        x1[b] = TStereoLanes{band.X1[0], band.X1[1]};
        x2[b] = TStereoLanes{band.X2[0], band.X2[1]};
        y1[b] = TStereoLanes{band.Y1[0], band.Y1[1]};
        y2[b] = TStereoLanes{band.Y2[0], band.Y2[1]};
    }
    for (int32_t k = 0; k < count; k += 2) {
        const TStereoLanes x = FlushSmall(LoadFrame(in + k));
        StoreFrame(in + k, x);
        TStereoLanes sum{};
        for (std::size_t b = 0; b < bands; ++b) {
            const TStereoLanes y = FlushSmall(b0[b] * x + b2[b] * x2[b] - a1[b] * y1[b] - a2[b] * y2[b]);
            x2[b] = x1[b];
            x1[b] = x;
            y2[b] = y1[b];
            y1[b] = y;
            sum += y;
        }
        StoreFrame(out + k, x * dry + wet * FlushSmall(sum));
    }
    for (std::size_t b = 0; b < bands; ++b) {
        for (std::size_t c = 0; c < 2; ++c) {
            Bands[b].X1[c] = x1[b][c];
            Bands[b].X2[c] = x2[b][c];
            Bands[b].Y1[c] = y1[b][c];
            Bands[b].Y2[c] = y2[b][c];
        }
    }
}

} // namespace FX5BandGraphicEQ1

TDSPPLuginX* const* CreateFX5BandGraphicEQ1() {
    return (new FX5BandGraphicEQ1::TSynthCardEffect())->GetPluginHandle();
}
