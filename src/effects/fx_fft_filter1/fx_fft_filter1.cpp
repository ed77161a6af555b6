/*
 * Selects bins in the lower half of each spectrum frame by one of several modes, scales those and
 * optionally zeroes the others. Two sine oscillators step once per ProcessSamples call, before the
 * base class does the block, and shift the selection point and the gain that ProcessSpectrum works
 * with. ParameterChanged turns the settings into fractions, factors and speeds ahead of that. The
 * base's own controls are kept but moved onto this unit's panels once the base has set them up.
 */
#include "effects/fx_fft_filter1/fx_fft_filter1.h"

#include "dsp/numeric_helpers.h"
#include "effects/effect_family.h"
#include "platform/random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace UniversalFftRows {
namespace {

using U = TUniversalFFT;

constexpr int32_t kValueFieldBits = 34;

constexpr TUnitParam kParams[] = {
    {U::kFrq, "Frq", 53, 1, 1000, 500, 0, "Interpretation depends on mode", kKnob, U::kFFTFilterPanel, 46,
     100, "Frq", 0},
    {U::kFrqModAmt, "FrqModAmt", 53, -1000, 1000, 0, 0, "Frq Modulation Amount", kKnob, U::kFrqModPanel, 36,
     8, "Amt", 0},
    {U::kFrqModSpd, "FrqModSpd", 34, 0, 212, 176, 0, "Frq Modulation Speed", kKnob, U::kFrqModPanel, 36, 50,
     "Spd", 0},
    {U::kAmt, "Amt", 46, 0, 1000, 10, 0, "", kKnob, U::kFFTFilterPanel, 46, 192, "Amt", 0},
    {U::kAmtModAmt, "AmtModAmt", 53, -1000, 1000, 0, 0, "Amount Modulation Amount", kKnob, U::kAmpModPanel,
     36, 8, "Amt", 0},
    {U::kAmtModSpd, "AmtModSpd", 34, 0, 212, 176, 0, "Amount Modulation Speed", kKnob, U::kAmpModPanel, 36,
     50, "Spd", 0},
    {U::kSwapReIm, "SwapReIm", 11, 0, 1, 0, 0, "Swap real and imaginary frequency amounts", kChoiceField,
     U::kFFTFilterPanel, 6, 336, "Swap", kValueFieldBits},
    {U::kMode, "Mode", 57, 0, 4, 1, 0, "How frequency bins are selected for processing", kChoiceField,
     U::kFFTFilterPanel, 6, 128, "Mode", kValueFieldBits},
    {U::kWidth, "Width", 53, 0, 1000, 100, 0, "Width if mode is bandpass or bandreject", kKnob,
     U::kFFTFilterPanel, 46, 146, "Width", 0},
    {U::kZero, "Zero", 11, 0, 1, 0, 0, "Frequencies not selected by the mode filter are set to zero.",
     kChoiceField, U::kFFTFilterPanel, 6, 440, "Zero", kValueFieldBits},
};

// The frame engine's controls, placed anew on this unit's panels.
struct TPlacement {
    int32_t Index;
    int32_t Control;
    int32_t Panel;
    int32_t Top;
    int32_t Left;
    const char* Caption;
    int32_t StyleBits;
};
// Only the base parameters listed here are moved; their ranges and values stay as the base made
// them.
constexpr TPlacement kBaseControls[] = {
    {U::kDry, kKnob, U::kFFTFilterPanel, 46, 8, "Dry", 0},
    {U::kWet, kKnob, U::kFFTFilterPanel, 46, 54, "Wet", 0},
    {U::kFFTSize, kChoiceField, U::kFFTFilterPanel, 6, 232, "Size", kValueFieldBits},
    {U::kFilter, kChoiceField, U::kSmoothingPanel, 20, 46, "Power", kValueFieldBits},
    {U::kFilterType, kChoiceField, U::kSmoothingPanel, 44, 46, "Type", kValueFieldBits},
    {U::kCutoff, kKnob, U::kSmoothingPanel, 36, 114, "C", 0},
    {U::kQ, kKnob, U::kSmoothingPanel, 36, 160, "Q", 0},
    {U::kBandwidth, kKnob, U::kSmoothingPanel, 36, 206, "B", 0},
};
constexpr int32_t kControlStyle = 1;

constexpr double kTwoPi = 2 * std::numbers::pi;

// The frequency of MIDI note Value - 128, in radians per block.
double Speed(double Value, const TDSPContext& Context) {
    // Twelve steps double the speed: before the control-rate factor, 125 gives 6.875 and 137 gives
    // 13.75.
    return 6.875 * std::exp2((Value - 125) / 12) * Context.InvControlRate;
}

// One step of a sine LFO wrapped at a whole turn, so it runs on without a jump.
double Step(double& Phase, double Speed, double Depth) {
    // Taken before the phase moves on, so a phase of 0 yields 0 first. Depth scales the value
    // alone, and the phase keeps running at depth 0.
    const double value = std::sin(Phase) * Depth;
    Phase += Speed;
    if (Phase > kTwoPi) {
        Phase -= kTwoPi;
    }
    return value;
}

} // namespace
} // namespace UniversalFftRows

TUniversalFFT::TUniversalFFT() {
    ApplyIdentity(EffectUnit("FXFFTFilter1"));
}

std::span<const TUnitParam> TUniversalFFT::UnitParams() const {
    return UniversalFftRows::kParams;
}

// "FFT Filter" covers the base's empty panels. The row of the three small panels lies at top 132
// of the editor: 8 from the left and 8 above the bottom of "FFT Filter".
std::vector<TUnitPanel> TUniversalFFT::EditorPanels() const {
    std::vector<TUnitPanel> panels = TFX_FFTEffectBase::EditorPanels();
    const TUnitPanel filter = UnitPanel("FFT Filter", 192);
    // The small panels name "FFT Filter" as their parent and are placed relative to it, so its own
    // top is taken off the editor position.
    const int32_t top = 132 - filter.Top;
    panels.push_back(filter);
    panels.push_back({"Smoothing Filter", kFFTFilterPanel, 8, top, 254, 86});
    // Each left edge is the previous panel's edge plus its width and a gap of 2, which gives 8,
    // 264 and 360.
    panels.push_back({"Frq Mod", kFFTFilterPanel, 8 + 254 + 2, top, 94, 86});
    panels.push_back({"Amp Mod", kFFTFilterPanel, 8 + 254 + 2 + 94 + 2, top, 94, 86});
    return panels;
}

void TUniversalFFT::InitParameters() {
    // Has to run first, or the base's own placement would overwrite the one made here.
    TFX_FFTEffectBase::InitParameters();
    for (const auto& p : UniversalFftRows::kBaseControls) {
        // The table holds top before left, like the parameter rows, while this call takes left
        // first.
        SetParamGUIInfo(ParamInfo(p.Index), p.Control, p.Panel, p.Left, p.Top,
                        UniversalFftRows::kControlStyle, p.Caption, p.StyleBits);
    }
}

void TUniversalFFT::ParameterChanged(int32_t Index) {
    TFX_FFTEffectBase::ParameterChanged(Index);
    const double value = GetParamFloat(Index);
    switch (Index) {
    case kFrq:
        // A share of the kept half of the spectrum: 500 gives 0.5, its middle.
        Selection = value * 0.001;
        break;
    case kFrqModAmt:
        FrqModAmount = value * 0.001;
        break;
    case kFrqModSpd:
        FrqModSpeed = UniversalFftRows::Speed(value, *Context);
        break;
    case kAmt:
        // Amt is in hundredths, so a setting of 100 leaves the selected bins at their level and
        // 1000 multiplies them by 10.
        Amount = value * 0.01;
        break;
    case kAmtModAmt:
        AmtModAmount = value * 0.01;
        break;
    case kAmtModSpd:
        AmtModSpeed = UniversalFftRows::Speed(value, *Context);
        break;
    case kSwapReIm:
        Swap = value == 1;
        break;
    case kMode:
        Mode = GetParamInt(Index);
        break;
    case kWidth:
        Width = value * 0.001;
        break;
    case kZero:
        Zero = value == 1;
        break;
    default:
        break;
    }
}

void TUniversalFFT::ProcessSamples() {
    FrqMod = UniversalFftRows::Step(FrqPhase, FrqModSpeed, FrqModAmount);
    AmtMod = UniversalFftRows::Step(AmtPhase, AmtModSpeed, AmtModAmount);
    TFX_FFTEffectBase::ProcessSamples();
}

void TUniversalFFT::Scale(std::size_t Bin, double Gain) {
    for (std::size_t c = 0; c < 2; ++c) {
        // Both parts are read before either is written, since a swap needs the two old values:
        // with a gain of 2, the pair 3 and 1 becomes 2 and 6.
        const double re = SpecRe[c][Bin];
        const double im = SpecIm[c][Bin];
        SpecRe[c][Bin] = Gain * (Swap ? im : re);
        SpecIm[c][Bin] = Gain * (Swap ? re : im);
    }
}

void TUniversalFFT::Clear(std::size_t Bin) {
    for (std::size_t c = 0; c < 2; ++c) {
        SpecRe[c][Bin] = SpecIm[c][Bin] = 0.0;
    }
}

void TUniversalFFT::ProcessSpectrum() {
    const auto n = static_cast<std::size_t>(FrameLength());
    const std::size_t half = n / 2;
    double s = Selection + FrqMod;
    // Modulation can push the sum past either end; held to 0 to 1, it keeps the first bin between
    // 0 and half.
    LimitDouble(s, 0, 1);
    // Floored at 0, so deep modulation mutes the selected bins instead of inverting them.
    const double gain = std::max(Amount + AmtMod, 0.0);
    const auto first = static_cast<std::size_t>(RoundToInt3(static_cast<double>(half) * s));
    // With 512 kept bins, a selection of 0.5 and a width of 0.1, the first bin is 256 and the last
    // 256 + 51 = 307. The cap at half - 1 keeps last + 1, used as an end below, inside the kept
    // half.
    const auto last =
        std::min(first + static_cast<std::size_t>(RoundToInt3(static_cast<double>(half) * Width)), half - 1);
    // Clearing follows processing, so a bin named by both ends cleared.
    auto apply = [&](std::size_t From, std::size_t To, bool Process) {
        for (std::size_t i = From; i < To; ++i) {
            if (Process) {
                // An unselected bin with Zero off passes untouched, with neither the gain nor the
                // swap applied.
                Scale(i, gain);
            } else if (Zero) {
                Clear(i);
            }
        }
    };
    switch (Mode) {
    case kRandom:
        for (std::size_t i = 0; i < half; ++i) {
            // Every bin gets a new draw in each spectrum, so the selected set keeps changing; a
            // higher selection value lets fewer draws pass.
            apply(i, i + 1, RandomDouble() > s);
        }
        break;
    case kLowPass:
        // The end is exclusive: a selection of 0 processes no bin and a selection of 1 all of
        // them. High-pass is the exact complement.
        apply(0, first, true);
        apply(first, half, false);
        break;
    case kHighPass:
        apply(first, half, true);
        apply(0, first, false);
        break;
    case kBandPass:
        // With 256 and 307 as the ends, bins 256 to 307 are scaled, but with Zero on bin 307 is
        // cleared again by the last call, leaving 256 to 306.
        apply(first, last + 1, true);
        apply(0, first, false);
        apply(last, half, false);
        break;
    default:
        // Band-reject, also taken for a mode that has no case above. With the same ends and Zero
        // on, bins 0 to 255 and those from 308 up remain.
        apply(0, first, true);
        apply(last, half, true);
        apply(first, last + 1, false);
        break;
    }
    for (std::size_t c = 0; c < 2; ++c) {
        // The modes touch only bins below half, so the rest is cleared here whatever Zero says.
        std::fill(SpecRe[c].begin() + static_cast<std::ptrdiff_t>(half),
                  SpecRe[c].begin() + static_cast<std::ptrdiff_t>(n), 0.0);
        std::fill(SpecIm[c].begin() + static_cast<std::ptrdiff_t>(half),
                  SpecIm[c].begin() + static_cast<std::ptrdiff_t>(n), 0.0);
    }
}

TDSPPLuginX* const* CreateFXFFTFilter1() {
    return (new TUniversalFFT())->GetPluginHandle();
}
