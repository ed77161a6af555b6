#pragma once

#include "effects/fft_effect_base.h"

namespace FXFFT16BandEQ1 {

// "16BandEQ": the lower half of each frame's spectrum split into up to 16 equally wide bands,
// each scaled by its amount and, when modulation is on, by a parabolic LFO of its own.
//
// Only the lower half of the spectrum is kept, so every frequency but DC comes out at half its
// level (-6 dB) with all bands at 100: stored programs were set by ear at that level.
class TSynthCardEffect : public TFX_FFTEffectBase {
public:
    static constexpr int32_t kBands = 16;
    enum : int32_t {
        kBand1 = kBaseParamCount,
        kAllowMod = kBand1 + kBands,
        kBandCount,
        kModAmt1,
        kModFrq1 = kModAmt1 + kBands,
        kParamCount = kModFrq1 + kBands
    };
    enum : int32_t { kBandsPanel = kFilterPanel + 1, kModulationPanel };

    TSynthCardEffect();
    void ProcessSamples() override;

    std::array<double, kBands> ModValue{};

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override;
    void ParameterChanged(int32_t Index) override;
    void ProcessSpectrum() override;

private:
    std::array<double, kBands> Phase{};
    std::array<double, kBands> Increment{};
    std::array<double, kBands> ModAmount{};
    bool ModulationOn = false;
    int32_t BandCount = 8;
};

} // namespace FXFFT16BandEQ1

TDSPPLuginX* const* CreateFXFFT16BandEQ1();
