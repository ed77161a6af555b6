#pragma once

#include "effects/fft_effect_base.h"

// "Universal FFT": each frame's bins below half the frame scaled by an amount, or cleared, as the
// mode picks them: at random, or by low-pass, high-pass, band-pass or band-reject rules around a
// selection frequency; sine LFOs move the selection and the amount. Like 16BandEQ it keeps only
// the lower half of the spectrum, so what passes comes out at half the amount.
class TUniversalFFT : public TFX_FFTEffectBase {
public:
    enum : int32_t {
        kFrq = kBaseParamCount,
        kFrqModAmt,
        kFrqModSpd,
        kAmt,
        kAmtModAmt,
        kAmtModSpd,
        kSwapReIm,
        kMode,
        kWidth,
        kZero,
        kParamCount
    };
    enum : int32_t { kRandom, kLowPass, kHighPass, kBandPass, kBandReject };
    enum : int32_t { kFFTFilterPanel = kFilterPanel + 1, kSmoothingPanel, kFrqModPanel, kAmpModPanel };

    TUniversalFFT();
    void InitParameters() override;
    void ProcessSamples() override;
    // A wider title label: at 350, 160 wide.
    TTitleLabelBounds TitleLabelBounds() const override { return {350, 160}; }

    double FrqPhase = 0.001;
    double AmtPhase = 0.001;

protected:
    std::span<const TUnitParam> UnitParams() const override;
    std::vector<TUnitPanel> EditorPanels() const override;
    void ParameterChanged(int32_t Index) override;
    void ProcessSpectrum() override;

private:
    void Scale(std::size_t Bin, double Gain);
    void Clear(std::size_t Bin);

    double Selection = 0.5;
    double FrqModAmount = 0.0;
    double FrqModSpeed = 0.0;
    double FrqMod = 0.0;
    double Amount = 0.1;
    double AmtModAmount = 0.0;
    double AmtModSpeed = 0.0;
    double AmtMod = 0.0;
    double Width = 0.1;
    int32_t Mode = kLowPass;
    bool Swap = false;
    bool Zero = false;
};

TDSPPLuginX* const* CreateFXFFTFilter1();
