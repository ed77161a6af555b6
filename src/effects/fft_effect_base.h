#pragma once

#include "effects/filter_pair.h"
#include "effects/synthcard_fx.h"

#include <array>

// The base of the units that work on the short-time spectrum: the input cut into frames of N
// samples every N/2, each transformed, handed to ProcessSpectrum, transformed back and
// overlap-added under a triangular window, with an optional smoothing filter on the output.
//
// The frame's result lands in ring cells the output reaches only after a whole ring, so the wet
// path lags the input by kMaxFrame frames whatever N is. The dry path is read from the input ring
// at the same lag, so a dry share lines up with the wet one, and Latency answers that lag so that
// an offline apply can drop it. Every array lives in the object: nothing is allocated while
// processing.
class TFX_FFTEffectBase : public TSynthcardFX {
public:
    static constexpr int32_t kMaxBits = 13;
    static constexpr int32_t kMaxFrame = 1 << kMaxBits;
    static constexpr int32_t kRingMask = kMaxFrame - 1;
    using TBuffer = std::array<double, kMaxFrame>;

    enum : int32_t {
        kDry = 10,
        kWet,
        kFFTSize,
        kOsamp,
        kReserved1,
        kReserved2,
        kFilter,
        kFilterType,
        kCutoff,
        kQ,
        kBandwidth,
        kBaseParamCount
    };
    enum : int32_t { kEQPanel = kUnitPanel, kFilterPanel = kSecondPanel };

    TFX_FFTEffectBase();
    void InitParameters() override;
    void ProcessSamples() override;
    int32_t Latency() override { return kMaxFrame; }

    // The frame length N in force and log2 N.
    int32_t FrameLength() const { return Length; }
    int32_t FrameBits() const { return Bits; }

    TFilterPair OutputFilters;

protected:
    void ContextChanged() override { OutputFilters.SetContext(Context); }
    std::vector<TUnitPanel> EditorPanels() const override {
        return {UnitPanel("EQ", 80), SidePanel("Filter", 2)};
    }
    void ParameterChanged(int32_t Index) override;
    // Changes the spectra of the current frame: bins 0..N-1 of SpecRe and SpecIm per channel
    // (0 left, 1 right).
    virtual void ProcessSpectrum() = 0;

    std::array<TBuffer, 2> SpecRe{};
    std::array<TBuffer, 2> SpecIm{};

private:
    void ApplyFrameSize();
    void ProcessFrame();

    std::array<TBuffer, 2> InRing{};
    std::array<TBuffer, 2> OutRing{};
    std::array<TBuffer, 2> FrameRe{};
    std::array<TBuffer, 2> FrameIm{};
    TBuffer Window{};

    bool OutputFilterOn = false;
    bool SizePending = true;
    int32_t RequestedLength = kMaxFrame;
    int32_t Length = kMaxFrame;
    int32_t Bits = kMaxBits;
    int32_t Hop = kMaxFrame / 2;
    int32_t InPos = 0;
    int32_t OutPos = 0;
    int32_t AddPos = 0;
    int32_t ReadPos = 0;
    int32_t HopCounter = 0;
    double Scale = 1.0 / kMaxFrame;
};
