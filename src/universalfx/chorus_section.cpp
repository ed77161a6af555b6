#include "universalfx/chorus_section.h"

#include "dsp/numeric_helpers.h"
#include "dsp/signal_constants.h"
#include "universalfx/shift_line.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

constexpr int32_t kMaxChorusLineMs = 1050;

// A tap's base delay in samples: not negative, and below the line's length.
float TapSamples(double samples, int32_t lineLength) {
    if (!(samples >= 0.0))
        return 0.0f;
    return static_cast<float>(RoundToInt3(std::min(samples, lineLength - 1.0)));
}

// Folds a read position that the LFOs carried more than one line length away, or that is not a
// number, into the line. Kept out of line: the common case never needs it.
[[gnu::noinline]] double FoldPosition(double r, int32_t length) {
    r -= std::floor(r / length) * length;
    return r >= 0 && r < length ? r : 0.0;
}

// The line read between two samples, with linear interpolation, at a read position at most one
// length outside the line in the common case.
inline double ReadLine(const double* line, int32_t length, double r) {
    if (r < 0)
        r += length;
    else if (r >= length)
        r -= length;
    if (!(r >= 0 && r < length))
        r = FoldPosition(r, length);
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
    // Every value the loop reads is held in a local: the lines and the buffers are doubles too,
    // so the compiler would otherwise read each field again after every store into them.
    const double* noise = DenormalNoise;
    double* lineL = LineLeft.data();
    double* lineR = LineRight.data();
    const int32_t lenL = LineLenLeft, lenR = LineLenRight;
    int32_t posL = PosLeft, posR = PosRight;
    const TBlockGains gains = BlockGains();
    const double feedbackL = FeedbackLeft, feedbackR = FeedbackRight;
    const double crossLR = CrossLeftToRight, crossRL = CrossRightToLeft;
    const int32_t count = Context->MsLength;
    // One loop for a dry part and one without, so that no sample asks which; the limit is taken
    // as a minimum of a maximum, which gives what a clamp gives without a branch.
    const auto run = [&](auto drySilent) {
        for (int32_t i = 0; i < count; ++i) {
            const double inL = left[i] * gains.Input + noise[i];
            const double inR = right[i] * gains.Input + noise[i];
            for (int k = 0; k < 4; ++k)
                delay[k] += step[k];
            const double wetL =
                (ReadLine(lineL, lenL, posL - delay[0]) + ReadLine(lineL, lenL, posL - delay[1])) * 0.5;
            const double wetR =
                (ReadLine(lineR, lenR, posR - delay[2]) + ReadLine(lineR, lenR, posR - delay[3])) * 0.5;
            const double toL = wetL * feedbackL + inL;
            const double toR = wetR * feedbackR + inR;
            lineL[posL] = std::min(std::max(toL + toR * crossRL, -kLineLimit), kLineLimit);
            lineR[posR] = std::min(std::max(toR + toL * crossLR, -kLineLimit), kLineLimit);
            left[i] = wetL * gains.WetLeft + (drySilent ? 0.0 : left[i] * gains.DryLeft);
            right[i] = wetR * gains.WetRight + (drySilent ? 0.0 : right[i] * gains.DryRight);
            if (++posL >= lenL)
                posL = 0;
            if (++posR >= lenR)
                posR = 0;
        }
    };
    if (gains.DrySilent)
        run(std::true_type{});
    else
        run(std::false_type{});
    PosLeft = posL;
    PosRight = posR;
}
