#pragma once

#include "effects/synthcard_fx.h"

#include <array>

namespace FX5BandGraphicEQ1 {

// "5BandEQ": five band-passes at 100 Hz, 300 Hz, 1 kHz, 3 kHz and 10 kHz, each of gain 12 at its
// centre, summed; the parameters are the bands' widths, 0 silencing a band.
class TSynthCardEffect : public TSynthcardFX {
public:
    enum : int32_t { kDry = 10, kWet, kBand1, kBand2, kBand3, kBand4, kBand5, kParamCount };
    static constexpr int32_t kBands = 5;
    static constexpr std::array<double, kBands> kCentres{100.0, 300.0, 1000.0, 3000.0, 10000.0};

    struct TBand {
        double B0 = 0, B2 = 0, A1 = 0, A2 = 0; // b1 is 0
        double X1[2]{}, X2[2]{}, Y1[2]{}, Y2[2]{};
    };

    TSynthCardEffect();
    void ProcessSamples() override;

    std::array<TBand, kBands> Bands{};

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override;
    void ParameterChanged(int32_t Index) override;

private:
    void DesignBand(TBand& Band, double Centre, double Octaves);
};

} // namespace FX5BandGraphicEQ1

TDSPPLuginX* const* CreateFX5BandGraphicEQ1();
