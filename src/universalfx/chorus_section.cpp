#include "universalfx/chorus_section.h"

#include "dsp/numeric_helpers.h"
#include "dsp/signal_constants.h"
#include "universalfx/shift_line.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kMaxChorusLineMs = 1050;

// A tap's base delay in samples: not negative, and below the line's length.
float TapSamples(double samples, int32_t lineLength) {
    if (!(samples >= 0.0))
        return 0.0f;
    return static_cast<float>(RoundToInt3(std::min(samples, lineLength - 1.0)));
}

// Brings a read position into the line: one length off in the common case; a delay that the
// LFOs carried further, or that is not a number, is folded in the slow way.
double WrapPosition(double r, int32_t length) {
    if (r < 0)
        r += length;
    else if (r >= length)
        r -= length;
    if (r >= 0 && r < length)
        return r;
    r -= std::floor(r / length) * length;
    return r >= 0 && r < length ? r : 0.0;
}

// The line read between two samples, with linear interpolation.
double ReadLine(const double* line, int32_t length, double r) {
    r = WrapPosition(r, length);
    const int32_t j = FastFloor(r);
    const int32_t next = j + 1 >= length ? 0 : j + 1;
    return line[j] + (line[next] - line[j]) * (r - j);
}

} // namespace

TZulkChorus::TZulkChorus() {
    for (TDSPOscillator* lfo : Lfos)
        lfo->ShareContext();
}

void TZulkChorus::SetLengthLeft(float value) {
    LengthLeft = value;
    UpdateLengths();
}

void TZulkChorus::SetLengthRight(float value) {
    LengthRight = value;
    UpdateLengths();
}

void TZulkChorus::SetSizeLeft(float value) {
    SizeLeft = value;
    UpdateLengths();
}

void TZulkChorus::SetSizeRight(float value) {
    SizeRight = value;
    UpdateLengths();
}

void TZulkChorus::SetFeedbackLeft(float value) {
    if (value != FeedbackLeft)
        FeedbackLeft = std::clamp<double>(value, -1.0, 1.0);
}

void TZulkChorus::SetFeedbackRight(float value) {
    if (value != FeedbackRight)
        FeedbackRight = std::clamp<double>(value, -1.0, 1.0);
}

void TZulkChorus::SetLeftToRight(float value) {
    if (value != CrossLeftToRight)
        CrossLeftToRight = std::clamp<double>(value, -1.0, 1.0);
}

void TZulkChorus::SetRightToLeft(float value) {
    if (value != CrossRightToLeft)
        CrossRightToLeft = std::clamp<double>(value, -1.0, 1.0);
}

void TZulkChorus::UpdateLengths() {
    const double k =
        TempoSync ? Context->SamplesPerMs * static_cast<double>(MsPerTick) : Context->SamplesPerMs;
    const int32_t longest = std::max(MaxLen - 1, 1);
    LineLenLeft = LineSamples(LengthLeft * k, longest);
    LineLenRight = LineSamples(LengthRight * k, longest);
    SizeLeftSamples = TapSamples(SizeLeft * k, LineLenLeft);
    SizeRightSamples = TapSamples(SizeRight * k, LineLenRight);
    if (PosLeft >= LineLenLeft)
        PosLeft = 0;
    if (PosRight >= LineLenRight)
        PosRight = 0;
}

void TZulkChorus::AllocResources() {
    TDSPStereoEffect::AllocResources();
    MaxLen = Context->SamplesPerMs * kMaxChorusLineMs;
    LineLeft.assign(static_cast<size_t>(MaxLen), 0.0);
    LineRight.assign(static_cast<size_t>(MaxLen), 0.0);
    UpdateLengths();
}

void TZulkChorus::FreeResources() {
    LineLeft = {};
    LineRight = {};
    TDSPStereoEffect::FreeResources();
}

void TZulkChorus::SetContext(TDSPContext* ctx) {
    TDSPStereoEffect::SetContext(ctx);
    for (TDSPOscillator* lfo : Lfos)
        lfo->SetContext(gLfoContext);
    UpdateCoefficients();
}

void TZulkChorus::UpdateCoefficients() {
    TDSPStereoEffect::UpdateCoefficients();
    UpdateLengths();
}

void TZulkChorus::UpdateTickTime() {
    TDSPStereoEffect::UpdateTickTime();
    UpdateCoefficients();
}

void TZulkChorus::ResetLFOs() {
    for (TDSPOscillator* lfo : {&Lfo1, &Lfo3, &Lfo2, &Lfo4})
        lfo->ResetPhase();
}

void TZulkChorus::ClearBuffers() {
    std::fill(LineLeft.begin(), LineLeft.end(), 0.0);
    std::fill(LineRight.begin(), LineRight.end(), 0.0);
}

void TZulkChorus::UpdateLfos() {
    for (int k = 0; k < 4; ++k) {
        Lfos[k]->ProcessSample();
        LfoOut[k] = Lfos[k]->Output;
        LfoDelay[k] = Lfos[k]->GetAmplitude() + LfoOut[k] * 0.25;
    }
}

void TZulkChorus::ProcessStereo(double* left, double* right) {
    if (FirstBlock) {
        UpdateLfos();
        FirstBlock = false;
    }
    LfoDelayPrev = LfoDelay;
    UpdateLfos();
    const double perMs = Context->SamplesPerMs;
    std::array<double, 4> delay, step;
    for (int k = 0; k < 4; ++k) {
        delay[k] = LfoDelayPrev[k] * perMs + (k < 2 ? SizeLeftSamples : SizeRightSamples);
        step[k] = (LfoDelay[k] - LfoDelayPrev[k]) * perMs * InvMsLength;
    }
    const double* noise = DenormalNoise;
    double* lineL = LineLeft.data();
    double* lineR = LineRight.data();
    const int32_t count = Context->MsLength;
    for (int32_t i = 0; i < count; ++i) {
        const double inL = left[i] * InputGain + noise[i];
        const double inR = right[i] * InputGain + noise[i];
        for (int k = 0; k < 4; ++k)
            delay[k] += step[k];
        const double wetL = (ReadLine(lineL, LineLenLeft, PosLeft - delay[0]) +
                             ReadLine(lineL, LineLenLeft, PosLeft - delay[1])) *
                            0.5;
        lineL[PosLeft] = wetL * FeedbackLeft + inL;
        left[i] = wetL * OutWetLeft + Dry(left[i], OutDryLeft);
        const double wetR = (ReadLine(lineR, LineLenRight, PosRight - delay[2]) +
                             ReadLine(lineR, LineLenRight, PosRight - delay[3])) *
                            0.5;
        lineR[PosRight] = wetR * FeedbackRight + inR;
        right[i] = wetR * OutWetRight + Dry(right[i], OutDryRight);
        const double fromLeft = lineL[PosLeft];
        lineL[PosLeft] += lineR[PosRight] * CrossRightToLeft;
        lineR[PosRight] += fromLeft * CrossLeftToRight;
        if (++PosLeft >= LineLenLeft)
            PosLeft = 0;
        if (++PosRight >= LineLenRight)
            PosRight = 0;
    }
}
