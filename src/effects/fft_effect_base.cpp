/*
 * Streams stereo audio through rings and, each time half a new frame has arrived, transforms a
 * frame, lets the derived unit alter its spectrum and overlap-adds the result. ParameterChanged
 * only records a new frame length; ProcessSamples puts it in force at the start of a block and
 * then calls ProcessFrame as the input fills up. The ring positions and the hop counter depend on
 * each other, so a change of length resets them together.
 */
#include "effects/fft_effect_base.h"

#include "effects/fft_transform.h"
#include "effects/unit_hints.h"
#include "platform/dsp_lock.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace FftEffectBaseRows {
namespace {

using U = TFX_FFTEffectBase;

constexpr int32_t kValueFieldBits = 34;

// FFTSize is an exponent: 3 to 13 stand for frames of 8 to 8192 samples.
constexpr TUnitParam kBaseParams[] = {
    {U::kDry, "Dry Out", 83, -1000, 1000, 0, 0, "", kKnob, U::kEQPanel, 36, 54, "Dry", 0},
    {U::kWet, "Wet Out", 83, -1000, 1000, 100, 0, "", kKnob, U::kEQPanel, 36, 8, "Wet", 0},
    {U::kFFTSize, "FFTSize", 56, 3, 13, 13, 0, "FFT Frame Size . Use smaller sizes if playback is jittery",
     kChoiceField, U::kEQPanel, 36, 100, "Size", 0},
    {U::kOsamp, "Osamp", 8, 1, 64, 2, 0, "Only supports 2 at present", kNoControl, 0, 0, 0, "", 0},
    {U::kReserved1, "Reserved", 54, 0, 1, 0, 0, "Do not use", kNoControl, 0, 0, 0, "", 0},
    {U::kReserved2, "Reserved", 54, 0, 1, 0, 0, "Do not use", kNoControl, 0, 0, 0, "", 0},
    {U::kFilter, "Filter", 11, 0, 1, 0, 0, "", kChoiceField, U::kFilterPanel, 24, 66, "Filter Power",
     kValueFieldBits},
    {U::kFilterType, "Filter Type", 39, 0, 50, 0, 0, "Filter type", kChoiceField, U::kFilterPanel, 48, 66,
     "Filter Type", kValueFieldBits},
    {U::kCutoff, "Cutoff", 49, 10, 16384, 4096, 0, kCutoffHintSpaced, kKnob, U::kFilterPanel, 26, 144, "C",
     0},
    {U::kQ, "Q", 59, 1, 1000, 1, 0, kQHint, kKnob, U::kFilterPanel, 26, 190, "Q", 0},
    {U::kBandwidth, "Bandwidth", 59, 1, 1000, 1, 0, kBandwidthHint, kKnob, U::kFilterPanel, 26, 236, "B", 0},
};

constexpr double kTwoPi = 2 * std::numbers::pi;

} // namespace
} // namespace FftEffectBaseRows

// A virtual call made while the base class is being constructed cannot reach this class's
// ContextChanged, so the filters get the context here.
TFX_FFTEffectBase::TFX_FFTEffectBase() {
    SetLevelParams(kDry, kWet);
    OutputFilters.SetContext(Context);
}

void TFX_FFTEffectBase::InitParameters() {
    // The frame engine's rows first, so a unit's own table may place their controls anew.
    TDSPPLuginX::InitParameters();
    SetUnitParams(*this, FftEffectBaseRows::kBaseParams);
    SetUnitParams(*this, UnitParams());
    LoadParamDefaults();
}

void TFX_FFTEffectBase::ParameterChanged(int32_t Index) {
    // A new frame length or filter must not meet a block half-way.
    TDspLockGuard lock;
    TSynthcardFX::ParameterChanged(Index);
    const float value = GetParamFloat(Index);
    switch (Index) {
    case kFFTSize:
    case kOsamp:
        // The hop is always half a frame, whatever "Osamp" asks for.
        RequestedLength = 1 << std::clamp(GetParamInt(kFFTSize), 3, kMaxBits);
        // Left for the start of the next block, because the positions and the window have to
        // change with the length.
        SizePending = true;
        break;
    case kFilter:
        OutputFilterOn = value == 1;
        break;
    case kFilterType:
    case kCutoff:
    case kQ:
    case kBandwidth:
        // Relies on TSetting listing type, cutoff, Q and bandwidth in the order of the parameters:
        // kCutoff gives 18 - 17 = 1.
        OutputFilters.Set(static_cast<TFilterPair::TSetting>(Index - kFilterType), value);
        break;
    default:
        break;
    }
}

void TFX_FFTEffectBase::ApplyFrameSize() {
    if (!SizePending) {
        return;
    }
    SizePending = false;
    Length = std::min(RequestedLength, kMaxFrame);
    Bits = std::countr_zero(static_cast<uint32_t>(Length));
    Scale = 1.0 / Length;
    Hop = Length / 2;
    InPos = OutPos = AddPos = ReadPos = HopCounter = 0;
    // A triangle whose halves, overlapping at a hop of half a frame, add up to exactly 1.
    const double half = Hop;
    // With Length 8 the values are 0, 0.25, 0.5, 0.75, 1, 0.75, 0.5, 0.25; values 1 and 5 overlap
    // and give 0.25 + 0.75 = 1.
    for (int32_t i = 0; i < Length; ++i) {
        Window[static_cast<std::size_t>(i)] = i < Hop ? i / half : 1 - (i - Hop) / half;
    }
}

void TFX_FFTEffectBase::ProcessSamples() {
    ApplyFrameSize();
    Processed = false;
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const int32_t frames = Context->BlockLength;
    for (int32_t i = 0; i < frames; ++i) {
        const auto ip = static_cast<std::size_t>(InPos);
        const auto op = static_cast<std::size_t>(OutPos);
        for (std::size_t c = 0; c < 2; ++c) {
            // The input one ring ago: the dry part at the wet part's lag.
            const double dry = InRing[c][ip];
            InRing[c][ip] = in[2 * i + static_cast<int32_t>(c)];
            double y = OutRing[c][op];
            // Cleared once read, because ProcessFrame adds to whatever the cell holds.
            OutRing[c][op] = 0.0;
            if (OutputFilterOn) {
                y = c == 0 ? OutputFilters.Left(y) : OutputFilters.Right(y);
            }
            const double value = y * Wet + dry * Dry;
            if (std::abs(value) > 1e-5) {
                Processed = true;
            }
            out[2 * i + static_cast<int32_t>(c)] = value;
        }
        OutPos = (OutPos + 1) & kRingMask;
        InPos = (InPos + 1) & kRingMask;
        // The first frame waits for Length samples; restarting the count at half makes later ones
        // follow every Length / 2, so 8192 first and then every 4096.
        if (++HopCounter == Length) {
            HopCounter = Length - Hop;
            ProcessFrame();
        }
    }
}

// Takes the newest Length inputs from the ring and transforms both channels before ProcessSpectrum
// runs, so a unit may combine left and right. The window is applied only on the way out.
void TFX_FFTEffectBase::ProcessFrame() {
    const auto n = static_cast<std::size_t>(Length);
    for (std::size_t c = 0; c < 2; ++c) {
        int32_t read = ReadPos;
        for (std::size_t k = 0; k < n; ++k) {
            FrameRe[c][k] = InRing[c][static_cast<std::size_t>(read)];
            FrameIm[c][k] = 0.0;
            read = (read + 1) & kRingMask;
        }
        RadixTwoTransform(FrameRe[c].data(), FrameIm[c].data(), SpecRe[c].data(), SpecIm[c].data(), Bits,
                          FftEffectBaseRows::kTwoPi);
    }
    ReadPos = (ReadPos + Length - Hop) & kRingMask;
    ProcessSpectrum();
    for (std::size_t c = 0; c < 2; ++c) {
        RadixTwoTransform(SpecRe[c].data(), SpecIm[c].data(), FrameRe[c].data(), FrameIm[c].data(), Bits,
                          -FftEffectBaseRows::kTwoPi);
        int32_t add = AddPos;
        for (std::size_t k = 0; k < n; ++k) {
            // Scale removes the factor N that the two unscaled transforms leave; adding joins this
            // frame's rising half to the falling half of the one before.
            OutRing[c][static_cast<std::size_t>(add)] += FrameRe[c][k] * Scale * Window[k];
            add = (add + 1) & kRingMask;
        }
    }
    AddPos = (AddPos + Length - Hop) & kRingMask;
}
