#include "universalfx/chorus_section.h"

#include "dsp/loop_gain.h"
#include "dsp/numeric_helpers.h"
#include "dsp/signal_constants.h"
#include "universalfx/shift_line.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The line read between two samples at a read position that lies inside the line with the
// sample after it: what ReadLine gives there, without its tests.
inline double ReadInside(const double* line, double r) {
    const int32_t j = FastFloor(r);
    return line[j] + (line[j + 1] - line[j]) * (r - j);
}

// ReadInside at two positions, added. With SSE2 both reads run in the two lanes of one
// register, each lane doing what ReadInside does.
inline double SumOfTwoInside(const double* line, double r0, double r1) {
#if defined(__SSE2__)
    const __m128d r = _mm_set_pd(r1, r0);
    const __m128i j = _mm_cvtpd_epi32(_mm_sub_pd(r, _mm_set1_pd(0.5)));
    const int32_t j0 = _mm_cvtsi128_si32(j);
    const int32_t j1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(j, 1));
    const __m128d a = _mm_loadh_pd(_mm_load_sd(line + j0), line + j1);
    const __m128d b = _mm_loadh_pd(_mm_load_sd(line + j0 + 1), line + j1 + 1);
    const __m128d v = _mm_add_pd(a, _mm_mul_pd(_mm_sub_pd(b, a), _mm_sub_pd(r, _mm_cvtepi32_pd(j))));
    return _mm_cvtsd_f64(v) + _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
#else
    return ReadInside(line, r0) + ReadInside(line, r1);
#endif
}

// Value kept within +-kLineLimit. With SSE2 it is one maximum and one minimum instruction, no
// branch; a value that is not a number comes out as -kLineLimit there, which a line may hold.
inline double WithinLineLimit(double value) {
    constexpr double limit = TDSPStereoEffect::kLineLimit;
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_min_sd(_mm_max_sd(_mm_set_sd(value), _mm_set_sd(-limit)), _mm_set_sd(limit)));
#else
    return std::min(std::max(value, -limit), limit);
#endif
}

// What brings every read of a tap over the next run samples inside its line, the sample after
// each read included, without a wrap: 0, or the length when all of them lie one lap back. Not a
// number when the reads cross the line's start or end within the run (or lie further away).
// The tap's delay moves by step before each sample, so its reads lie between the position
// less the delay after the first step and the position run - 1 on less the delay after the
// last; one sample of margin on each side covers the rounding of the summed steps.
double LapOffset(int32_t pos, int32_t run, double delay, double step, int32_t length) {
    const double first = delay + step;
    const double last = delay + run * step;
    const double low = pos - std::max(first, last);
    const double high = pos + run - 1 - std::min(first, last);
    if (low >= 1 && high <= length - 2)
        return 0.0;
    if (low >= 1 - length && high <= -2)
        return length;
    return std::numeric_limits<double>::quiet_NaN();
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
    UpdateLoop();
}

void TZulkChorus::SetFeedbackRight(float value) {
    if (value != FeedbackRight)
        FeedbackRight = std::clamp<double>(value, -1.0, 1.0);
    UpdateLoop();
}

void TZulkChorus::SetLeftToRight(float value) {
    if (value != CrossLeftToRight)
        CrossLeftToRight = std::clamp<double>(value, -1.0, 1.0);
    UpdateLoop();
}

void TZulkChorus::SetRightToLeft(float value) {
    if (value != CrossRightToLeft)
        CrossRightToLeft = std::clamp<double>(value, -1.0, 1.0);
    UpdateLoop();
}

// A line takes its own taps' mean times its feedback, and the other line's times that line's
// feedback and the cross-feed into it.
void TZulkChorus::UpdateLoop() {
    const double scale = StereoLoopScale(FeedbackLeft, FeedbackRight, CrossRightToLeft * FeedbackRight,
                                         CrossLeftToRight * FeedbackLeft);
    LoopFeedbackLeft = FeedbackLeft * scale;
    LoopFeedbackRight = FeedbackRight * scale;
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
    LineLeft = TZeroedLine(static_cast<size_t>(MaxLen));
    LineRight = TZeroedLine(static_cast<size_t>(MaxLen));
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
    LineLeft.Clear();
    LineRight.Clear();
}

void TZulkChorus::UpdateLfos() {
    for (int k = 0; k < 4; ++k) {
        Lfos[k]->ProcessSample();
        LfoOut[k] = Lfos[k]->Output;
        LfoDelay[k] = Lfos[k]->GetAmplitude() + LfoOut[k] * 0.25;
    }
}

void TZulkChorus::ProcessStereo(double* left, double* right) {
    Run<1>(left, right);
}

void TZulkChorus::ProcessFrames(const StereoFrame* source, StereoFrame* dest) {
    double* samples = FramesInPlace(source, dest);
    Run<2>(samples, samples + 1);
}

template <int32_t Stride> void TZulkChorus::Run(double* left, double* right) {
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
    const double feedbackL = LoopFeedbackLeft, feedbackR = LoopFeedbackRight;
    const double crossLR = CrossLeftToRight, crossRL = CrossRightToLeft;
    const int32_t count = Context->MsLength;
    // The block runs in stretches that end where a channel's write position wraps. Where every
    // tap's reads stay inside one lap of its line over a stretch, as they do but in the stretch
    // where a read crosses the line's end, the stretch reads without wrap tests; the others
    // read through ReadLine. Each loop is made once with a dry part and once without, so that
    // no sample asks which.
    const auto run = [&](int32_t from, int32_t to, const std::array<double, 4>& offset, auto drySilent,
                         auto inside) {
        for (int32_t i = from; i < to; ++i) {
            const double inL = left[Stride * i] * gains.Input + noise[i];
            const double inR = right[Stride * i] * gains.Input + noise[i];
            for (int k = 0; k < 4; ++k)
                delay[k] += step[k];
            double wetL, wetR;
            if constexpr (inside) {
                wetL = SumOfTwoInside(lineL, posL - delay[0] + offset[0], posL - delay[1] + offset[1]) * 0.5;
                wetR = SumOfTwoInside(lineR, posR - delay[2] + offset[2], posR - delay[3] + offset[3]) * 0.5;
            } else {
                wetL =
                    (ReadLine(lineL, lenL, posL - delay[0]) + ReadLine(lineL, lenL, posL - delay[1])) * 0.5;
                wetR =
                    (ReadLine(lineR, lenR, posR - delay[2]) + ReadLine(lineR, lenR, posR - delay[3])) * 0.5;
            }
            const double toL = wetL * feedbackL + inL;
            const double toR = wetR * feedbackR + inR;
            lineL[posL] = WithinLineLimit(toL + toR * crossRL);
            lineR[posR] = WithinLineLimit(toR + toL * crossLR);
            left[Stride * i] = wetL * gains.WetLeft + (drySilent ? 0.0 : left[Stride * i] * gains.DryLeft);
            right[Stride * i] =
                wetR * gains.WetRight + (drySilent ? 0.0 : right[Stride * i] * gains.DryRight);
            ++posL;
            ++posR;
        }
    };
    for (int32_t i = 0; i < count;) {
        const int32_t end = i + std::min({count - i, lenL - posL, lenR - posR});
        const int32_t length = end - i;
        const std::array<double, 4> offset{LapOffset(posL, length, delay[0], step[0], lenL),
                                           LapOffset(posL, length, delay[1], step[1], lenL),
                                           LapOffset(posR, length, delay[2], step[2], lenR),
                                           LapOffset(posR, length, delay[3], step[3], lenR)};
        const bool inside =
            std::none_of(offset.begin(), offset.end(), [](double o) { return std::isnan(o); });
        if (inside && gains.DrySilent)
            run(i, end, offset, std::true_type{}, std::true_type{});
        else if (inside)
            run(i, end, offset, std::false_type{}, std::true_type{});
        else if (gains.DrySilent)
            run(i, end, offset, std::true_type{}, std::false_type{});
        else
            run(i, end, offset, std::false_type{}, std::false_type{});
        if (posL == lenL)
            posL = 0;
        if (posR == lenR)
            posR = 0;
        i = end;
    }
    PosLeft = posL;
    PosRight = posR;
}
