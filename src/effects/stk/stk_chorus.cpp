#include "effects/stk/stk_chorus.h"

#include "platform/rounding.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr double kBaseDelay = 45.0;

// Two values that the same operations take lane by lane, each lane rounded as a lone value
// would be: the first and the second sine or line, or the left and the right channel.
using TPair = double __attribute__((vector_size(16)));
using TPairMask = int64_t __attribute__((vector_size(16)));
using TIndexPair = int32_t __attribute__((vector_size(8)));

// Whether each lane of Delay is a new one (not Last) within 0..Longest; a delay that is not a
// number is neither.
bool NewAndInside(TPair Delay, TPair Last, TPair Longest) {
#if defined(__SSE2__)
    const __m128d inside = _mm_and_pd(_mm_cmpge_pd(Delay, _mm_setzero_pd()), _mm_cmple_pd(Delay, Longest));
    return _mm_movemask_pd(_mm_and_pd(inside, _mm_cmpneq_pd(Delay, Last))) == 3;
#else
    const auto lane = [&](int k) { return Delay[k] != Last[k] && Delay[k] >= 0 && Delay[k] <= Longest[k]; };
    return lane(0) && lane(1);
#endif
}

// Whether Count steps of Increment from Phase all read a table of Length between a sample and
// the next without bringing the phase back into the table or reading past its last sample: the
// phase moves one way only, and a sample of margin covers the rounding of the summed steps.
bool StaysInTable(double Phase, double Increment, int32_t Count, int32_t Length) {
    const double end = Phase + Count * Increment;
    return Phase >= 0 && Phase < Length - 1 && end >= 1 && end < Length - 2;
}

// Each index one on, back to 0 at its ring's Length.
TIndexPair NextIndex(TIndexPair Index, TIndexPair Length) {
    const TIndexPair next = Index + 1;
    return next >= Length ? 0 : next;
}

// KillDenormal on each lane: the top eight bits of the exponent are clear exactly when the
// magnitude is below 2^-1015, which one compare of doubles finds.
TPair KillDenormals(TPair Values) {
    const TPairMask bits = reinterpret_cast<TPairMask>(Values);
    const TPair magnitude = reinterpret_cast<TPair>(bits & 0x7FFFFFFFFFFFFFFFLL);
    const TPairMask tiny = magnitude < 0x1p-1015;
    return reinterpret_cast<TPair>(bits & ~tiny);
}

} // namespace

TDSPSTK_Chorus::TDSPSTK_Chorus() {
    InitDefaults();
    Clear();
}

void TDSPSTK_Chorus::InitDefaults() {
    Lines[0].SetLength(RoundToInt3(kBaseDelay * 1.414 + 2), kBaseDelay);
    Lines[1].SetLength(RoundToInt3(kBaseDelay + 2), kBaseDelay);
    BaseDelay = kBaseDelay;
    Oscillators[0].SetFrequency(0.2);
    Oscillators[1].SetFrequency(0.222222);
    ModDepth = 0.05;
    EffectMix = 0.5;
}

void TDSPSTK_Chorus::SetContext(TDSPContext* Ctx) {
    TDSPSTK_Stk::SetContext(Ctx);
    for (std::size_t i = 0; i < 2; ++i) {
        Oscillators[i].SetContext(Ctx);
        Lines[i].SetContext(Ctx);
    }
    InitDefaults();
}

void TDSPSTK_Chorus::SetEffectMix(double Mix) {
    EffectMix = std::clamp(Mix, 0.0, 1.0);
}

void TDSPSTK_Chorus::SetModFrequency(double Hz) {
    Oscillators[0].SetFrequency(Hz);
    Oscillators[1].SetFrequency(Hz * 1.1111);
}

void TDSPSTK_Chorus::Clear() {
    for (TDSPSTK_DelayL& line : Lines) {
        line.Clear();
    }
    LastOut = {};
}

void TDSPSTK_Chorus::ProcessPair(TDSPSTK_Chorus& Twin, const double* In, double* Out, int32_t Frames) {
    for (int32_t done = 0; done < Frames; done += kStretch) {
        const int32_t count = std::min(Frames - done, kStretch);
        TPlan plan;
        const TSineOsc2& first = Oscillators[0];
        const TSineOsc2& second = Oscillators[1];
        if (StaysInTable(first.Phase, first.Increment + first.FMIncrement, count, first.TableLength) &&
            StaysInTable(second.Phase, second.Increment + second.FMIncrement, count, second.TableLength))
            PlanSteps<false>(plan, count);
        else
            PlanSteps<true>(plan, count);
        RunPair(Twin, plan, In + 2 * done, Out + 2 * done, count);
    }
    for (std::size_t k = 0; k < 2; ++k) {
        Twin.Lines[k].Follow(Lines[k]);
        Twin.Oscillators[k].SyncTo(&Oscillators[k]);
    }
}

// The sines and the lines' positions hold no sample, so they run first, in a loop of their own
// whose state stays in registers: the first sine and line in one lane, the second in the other,
// each step as StepSines and the lines' Tick take it. Without Wraps the sines stay inside their
// tables over the run, so their phases need no test.
template <bool Wraps> void TDSPSTK_Chorus::PlanSteps(TPlan& Plan, int32_t Count) {
    TSineOsc2& sine0 = Oscillators[0];
    TSineOsc2& sine1 = Oscillators[1];
    const double* table0 = sine0.Table;
    const double* table1 = sine1.Table;
    const int32_t tableLength0 = sine0.TableLength;
    const int32_t tableLength1 = sine1.TableLength;
    const TPair tableLength = {static_cast<double>(tableLength0), static_cast<double>(tableLength1)};
    const TPair amplitude = {sine0.Amplitude, sine1.Amplitude};
    const TPair increment = {sine0.Increment + sine0.FMIncrement, sine1.Increment + sine1.FMIncrement};
    // The first line's delay is (sine + 1) x base x 0.707, the second's (1 - sine) x base x 0.5,
    // 1 - sine being 1 + (-sine) to the bit.
    const TPair sign = {1.0, -1.0};
    const TPair scale = {0.707, 0.5};
    const TIndexPair length = {Lines[0].L, Lines[1].L};
    const TPair ringLength = {static_cast<double>(Lines[0].L), static_cast<double>(Lines[1].L)};
    const TPair longest = {static_cast<double>(Lines[0].L - 1), static_cast<double>(Lines[1].L - 1)};
    TPair phase = {sine0.Phase, sine1.Phase};
    TPair sine = {sine0.Output, sine1.Output};
    const double base = BaseDelay;
    TPair last{}, delay{}, alpha{};
    TIndexPair in{}, out{};
    const auto load = [&] {
        last = TPair{Lines[0].LastDelay, Lines[1].LastDelay};
        delay = TPair{Lines[0].Delay, Lines[1].Delay};
        alpha = TPair{Lines[0].Alpha, Lines[1].Alpha};
        in = TIndexPair{Lines[0].InPoint, Lines[1].InPoint};
        out = TIndexPair{Lines[0].OutPoint, Lines[1].OutPoint};
    };
    const auto store = [&] {
        for (std::size_t k = 0; k < 2; ++k) {
            Lines[k].LastDelay = last[k];
            Lines[k].Delay = delay[k];
            Lines[k].Alpha = alpha[k];
            Lines[k].InPoint = in[k];
            Lines[k].OutPoint = out[k];
        }
    };
    load();
    for (int32_t i = 0; i < Count; ++i) {
        TPair h = phase;
        if constexpr (Wraps) {
            if (h[0] >= tableLength[0] || h[0] < 0)
                h[0] = sine0.Modulo(h[0]);
            if (h[1] >= tableLength[1] || h[1] < 0)
                h[1] = sine1.Modulo(h[1]);
        }
        const TPair below = h - 0.5;
        const int32_t k0 = RoundToInt(below[0]);
        const int32_t k1 = RoundToInt(below[1]);
        const TPair sample = {table0[k0], table1[k1]};
        TPair following;
        if constexpr (Wraps)
            following = TPair{k0 + 1 == tableLength0 ? table0[0] : table0[k0 + 1],
                              k1 + 1 == tableLength1 ? table1[0] : table1[k1 + 1]};
        else
            following = TPair{table0[k0 + 1], table1[k1 + 1]};
        const TPair k = {static_cast<double>(k0), static_cast<double>(k1)};
        sine = (sample + (following - sample) * (h - k)) * amplitude;
        phase = h + increment;
        const TPair newDelay = (sine * sign + 1) * base * scale;
        // SetDelayInside on each line. A new delay inside both lines, as the sines give, is
        // placed here; a repeated one, which changes nothing, or one outside its line, which
        // takes the line's general path, goes to the lines themselves.
        if (!NewAndInside(newDelay, last, longest)) {
            store();
            Lines[0].SetDelayInside(newDelay[0]);
            Lines[1].SetDelayInside(newDelay[1]);
            load();
        } else {
            TPair position = __builtin_convertvector(in, TPair) - newDelay;
            position = position < 0 ? position + ringLength : position;
            out = __builtin_convertvector(position, TIndexPair);
            alpha = position - __builtin_convertvector(out, TPair);
            // A position a rounding below 0 becomes the length itself after the turn.
            out = out >= length ? out - length : out;
            delay = newDelay;
            last = newDelay;
        }
        in = NextIndex(in, length);
        out = NextIndex(out, length);
        const TIndexPair next = NextIndex(out, length);
        TPlannedStep& step = Plan[static_cast<std::size_t>(i)];
        std::memcpy(step.Write.data(), &in, sizeof in);
        std::memcpy(step.Read.data(), &out, sizeof out);
        std::memcpy(step.Next.data(), &next, sizeof next);
        std::memcpy(step.Alpha.data(), &alpha, sizeof alpha);
    }
    store();
    for (std::size_t k = 0; k < 2; ++k) {
        Oscillators[k].Phase = phase[k];
        Oscillators[k].Output = sine[k];
    }
}

// The left channel in one lane and the right in the other: both channels' lines of a pair are
// written and read at the same positions.
void TDSPSTK_Chorus::RunPair(TDSPSTK_Chorus& Twin, const TPlan& Plan, const double* In, double* Out,
                             int32_t Count) {
    if (Count <= 0)
        return;
    double* left0 = Lines[0].Samples();
    double* right0 = Twin.Lines[0].Samples();
    double* left1 = Lines[1].Samples();
    double* right1 = Twin.Lines[1].Samples();
    const TPair mix = {EffectMix, Twin.EffectMix};
    const TPair dryGain = {1 - EffectMix, 1 - Twin.EffectMix};
    TPair line0{}, line1{}, mixed0{}, mixed1{}, out{};
    for (int32_t i = 0; i < Count; ++i) {
        const TPlannedStep& step = Plan[static_cast<std::size_t>(i)];
        const double left = In[2 * i];
        const double right = In[2 * i + 1];
        left0[step.Write[0]] = left;
        right0[step.Write[0]] = right;
        left1[step.Write[1]] = left;
        right1[step.Write[1]] = right;
        const TPair x = {left, right};
        const TPair a0 = {left0[step.Read[0]], right0[step.Read[0]]};
        const TPair a1 = {left0[step.Next[0]], right0[step.Next[0]]};
        line0 = a0 + step.Alpha[0] * (a1 - a0);
        const TPair b0 = {left1[step.Read[1]], right1[step.Read[1]]};
        const TPair b1 = {left1[step.Next[1]], right1[step.Next[1]]};
        line1 = b0 + step.Alpha[1] * (b1 - b0);
        const TPair dry = dryGain * x;
        mixed0 = dry + mix * line0;
        mixed1 = dry + mix * line1;
        out = KillDenormals((mixed0 + mixed1) * 0.5);
        std::memcpy(Out + 2 * i, &out, sizeof out);
    }
    Lines[0].Output = line0[0];
    Twin.Lines[0].Output = line0[1];
    Lines[1].Output = line1[0];
    Twin.Lines[1].Output = line1[1];
    LastOut = {mixed0[0], mixed1[0]};
    Twin.LastOut = {mixed0[1], mixed1[1]};
    Output = out[0];
    Twin.Output = out[1];
}
