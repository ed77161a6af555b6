/*
 * Makes a stereo reverb from a mono sum of the input. The sum runs through a recirculating
 * pre-delay and two optional filters, then for each channel through parallel damped combs and a
 * series of all-passes, and is mixed with the dry signal. Combs from 0 and all-passes from 0 serve
 * the left, combs from 8 and all-passes from 4 the right. Settings that change a delay length
 * build new lines first and swap them in under the DSP lock, together with their lengths and
 * positions. Comb feedback is derived from comb length, so it is computed again after the lengths
 * change.
 */
#include "universalfx/reverb_section.h"

#include "dsp/numeric_helpers.h"
#include "dsp/signal_constants.h"
#include "platform/dsp_lock.h"
#include "platform/random.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The block counter of a reverb that has no owner counting: never idle.
const int32_t kNeverIdle = 0;

// Base lengths in samples at 44100 Hz, one row for each mode from 1 to 6; both channels read the
// same row.
constexpr int32_t kCombRows[6][8] = {
    {3592, 3400, 3560, 3950, 3245, 2200, 3000, 400}, {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617},
    {910, 1288, 1078, 980, 1200, 778, 902, 1400},    {2610, 2600, 2560, 2550, 2345, 2100, 2000, 2400},
    {610, 3600, 560, 1550, 545, 2500, 1000, 3000},   {910, 900, 890, 880, 870, 880, 890, 900}};
constexpr int32_t kAllPassRows[6][4] = {{910, 1100, 690, 200},  {225, 341, 441, 556},   {300, 178, 420, 800},
                                        {700, 1000, 600, 1800}, {500, 1490, 480, 1024}, {200, 174, 200, 226}};

// The right channel's lines are 23 samples longer than the left's, except the first of each.
constexpr int32_t kStereoSpread = 23;
constexpr int32_t kIdleBlocks = 380;

// The spread is added after the room scale, so room size doesn't stretch it, but it does follow
// the sample rate: base 1116 at scale 1 with spread gives 1139 samples at 44100 Hz and 2278 at
// 88200 Hz. Results below 10 are raised to 10.
int32_t ScaledLength(double base, double roomScale, bool spread, int32_t sampleRate) {
    double c = base * roomScale;
    if (spread)
        c += kStereoSpread;
    c = c * sampleRate / 44100;
    return FastTrunc2(std::max(c, 10.0));
}

// A zeroed ring of the length, at least one element, so that a line not yet given its length
// can still be stepped through.
TZeroedLine NewLine(int32_t length) {
    return TZeroedLine(static_cast<size_t>(std::max(length, 1)));
}

} // namespace

TDSPReverbX::TDSPReverbX() : IdleCounter(&kNeverIdle) {
    Filter1.ShareContext();
    Filter2.ShareContext();
    SizeLines();
}

// The limit keeps the left channel's combs from running into the right's, which start at index 8.
void TDSPReverbX::SetCombCount(uint8_t value) {
    CombCount = std::min<int32_t>(value, 8);
}

void TDSPReverbX::SetAllPassCount(uint8_t value) {
    AllPassCount = std::min<int32_t>(value, 4);
}

void TDSPReverbX::SetPreDelay(double value) {
    // Limited to its range: the value sets the size of a line.
    PreDelay = std::clamp(value, 0.0, 127.0);
    // The time grows with the square of the setting: 127 gives 50 * 50 - 1 = 2499 ms. At 0 the
    // result is -1 ms, which the minimum of 2 samples catches.
    const double ms = (PreDelay / 127 * 50) * (PreDelay / 127 * 50) - 1;
    const int32_t length = std::max(FastTrunc2(Context->SampleRate * ms / 1000), 2);
    TZeroedLine line = NewLine(length);
    // The new line is already allocated here, so the lock covers just the swap. The position
    // returns to 0 because the old one may lie beyond a shorter line.
    TDspLockGuard lock;
    std::swap(PreDelayBuffer, line);
    PreDelayLength = length;
    PreDelayPos = 0;
}

// Staying below 1 in size makes each trip round the pre-delay loop decay.
void TDSPReverbX::SetFeedback(double value) {
    PreDelayFeedback = std::clamp(value, -0.985, 0.985);
}

void TDSPReverbX::SetDamping(double value) {
    Damping = std::clamp(value, 0.0, 127.0);
    // The constant is about 1/127. A setting of 64 gives about 0.496, squared 0.246, which
    // RunCombGroup uses as the share of the old low-pass state it keeps.
    const double open = 1 - Damping * 0.007874016;
    DampFactor = open * open;
}

void TDSPReverbX::SetSize(double value) {
    // Limited to its range: the value sets the size of every line.
    Size = value == 0 ? 64.0 : std::clamp(value, 0.0, 127.0);
    // Size 64 is neutral with a scale of 1. Below it the exponent goes down towards -1, so 32
    // gives about 0.32; above it the slope doubles, so 96 gives 10.
    double r = (Size - 64) / 64;
    if (r > 0)
        r *= 2;
    RoomScale = Power(10.0, r);
    SetMode(Mode);
}

// Settings from 0 to 127 give decay times from 0.03 to 59.03 seconds. Each comb's feedback is
// chosen so that its loop falls to 0.001 after that time whatever its length: 4410 samples at
// 44100 Hz and one second give 0.001 to the power 0.1, about 0.5, with the sign turned.
void TDSPReverbX::SetTime(double value) {
    Time = value;
    const double seconds = Power(60.0, value / 127) - 0.97;
    for (int i = 0; i < kCombs; ++i)
        CombFeedback[i] = -Power(0.001, CombLength[i] / (Context->SampleRate * seconds));
}

void TDSPReverbX::SetMode(uint8_t value) {
    Mode = std::min<uint8_t>(value, 6);
    ReplaceLines();
    // Must follow ReplaceLines, as the feedbacks depend on the new comb lengths.
    SetTime(Time);
}

void TDSPReverbX::ReplaceLines() {
    std::array<int32_t, kCombs> combs;
    std::array<int32_t, kAllPasses> allPasses;
    const int32_t rate = Context->SampleRate;
    for (int i = 0; i < kCombs; ++i) {
        // Mode 0 draws random lengths, so each call in that mode, a size change included, gives a
        // different set. The other modes use row Mode - 1.
        const double base = Mode == 0 ? 800 + FastTrunc2(RandomDouble() * 1400) : kCombRows[Mode - 1][i % 8];
        combs[i] = ScaledLength(base, RoomScale, i >= 9, rate);
    }
    for (int i = 0; i < kAllPasses; ++i) {
        const double base =
            Mode == 0 ? 500 + FastTrunc2(RandomDouble() * 500) : kAllPassRows[Mode - 1][i % 4];
        allPasses[i] = ScaledLength(base, RoomScale, i >= 5, rate);
    }
    std::array<TZeroedLine, kCombs> combLines;
    std::array<TZeroedLine, kAllPasses> allPassLines;
    for (int i = 0; i < kCombs; ++i)
        combLines[i] = NewLine(combs[i]);
    for (int i = 0; i < kAllPasses; ++i)
        allPassLines[i] = NewLine(allPasses[i]);
    // Lengths, lines and positions change together under the lock, so that no block steps through
    // a line with another line's length. The old lines, now in the local arrays, are released
    // after the lock.
    TDspLockGuard lock;
    CombBuffers.swap(combLines);
    AllPassBuffers.swap(allPassLines);
    CombLength = combs;
    AllPassLength = allPasses;
    CombLowpass.fill(0.0);
    CombPos.fill(0);
    AllPassPos.fill(0);
}

// Gives the lines storage at their current lengths. The positions can stay, since the lengths they
// are bounded by don't change.
void TDSPReverbX::SizeLines() {
    for (int i = 0; i < kCombs; ++i)
        CombBuffers[i] = NewLine(CombLength[i]);
    for (int i = 0; i < kAllPasses; ++i)
        AllPassBuffers[i] = NewLine(AllPassLength[i]);
    PreDelayBuffer = NewLine(PreDelayLength);
}

void TDSPReverbX::SetContext(TDSPContext* ctx) {
    TDSPStereoEffect::SetContext(ctx);
    Filter1.SetContext(Context);
    Filter2.SetContext(Context);
}

void TDSPReverbX::AllocResources() {
    TDSPStereoEffect::AllocResources();
    // The comb feedbacks depend on the context's sample rate, so they are computed again here.
    SetTime(Time);
    MonoInput.assign(kWorkBufferLength, 0.0);
    SizeLines();
    ClearBuffers();
}

// The lengths are kept, which lets AllocResources restore the lines through SizeLines.
void TDSPReverbX::FreeResources() {
    MonoInput = {};
    PreDelayBuffer = {};
    for (auto& line : CombBuffers)
        line = {};
    for (auto& line : AllPassBuffers)
        line = {};
    TDSPStereoEffect::FreeResources();
}

// Positions are left alone: a ring of zeros reads the same from anywhere.
void TDSPReverbX::ClearBuffers() {
    CombLowpass.fill(0.0);
    for (auto& line : CombBuffers)
        line.Clear();
    for (auto& line : AllPassBuffers)
        line.Clear();
    PreDelayBuffer.Clear();
}

// Each comb is a serial recurrence through its damping low-pass: a pass over the block runs
// several at once, so that the processor overlaps their latencies, and adds their outputs in comb
// order, as a pass per comb would.
template <int N> void TDSPReverbX::RunCombGroup(int First, const double* Mono, double* Out, int32_t Count) {
    double* line[N];
    int32_t length[N];
    double feedback[N];
    double lowpass[N];
    int32_t pos[N];
    for (int j = 0; j < N; ++j) {
        line[j] = CombBuffers[First + j].data();
        length[j] = CombLength[First + j];
        feedback[j] = CombFeedback[First + j];
        lowpass[j] = CombLowpass[First + j];
        pos[j] = CombPos[First + j];
    }
    const double damp = DampFactor;
    for (int32_t i = 0; i < Count; ++i) {
        // Starts from what earlier groups left in Out, so the caller must zero it before the first
        // group.
        double sum = Out[i];
        for (int j = 0; j < N; ++j) {
            const double f = line[j][pos[j]] * feedback[j];
            // Moves the state towards f: with damp 0.25, f 1 and state 0 the result is 0.75. This
            // damped value is both the comb's output and what returns to its line.
            lowpass[j] = f + (lowpass[j] - f) * damp;
            line[j][pos[j]] = std::clamp(Mono[i] + lowpass[j], -kLineLimit, kLineLimit);
            sum += lowpass[j];
            if (++pos[j] >= length[j])
                pos[j] = 0;
        }
        Out[i] = sum;
    }
    // The loop worked on local copies, so the state must go back for the next block to continue
    // from it.
    for (int j = 0; j < N; ++j) {
        CombLowpass[First + j] = lowpass[j];
        CombPos[First + j] = pos[j];
    }
}

void TDSPReverbX::RunCombs(int First, int Combs, const double* Mono, double* Out, int32_t Count) {
    using TGroup = void (TDSPReverbX::*)(int, const double*, double*, int32_t);
    // Entry n - 1 holds the version for n combs, so Combs must lie between 1 and kCombsPerPass.
    static constexpr auto kGroups = []<std::size_t... N>(std::index_sequence<N...>) {
        return std::array<TGroup, sizeof...(N)>{&TDSPReverbX::RunCombGroup<static_cast<int>(N) + 1>...};
    }
    (std::make_index_sequence<kCombsPerPass>());
    (this->*kGroups[static_cast<std::size_t>(Combs - 1)])(First, Mono, Out, Count);
}

void TDSPReverbX::ProcessStereo(double* left, double* right) {
    const int32_t count = Context->MsLength;
    // When idle, only the dry gains act and the lines keep their contents and positions.
    if (*IdleCounter > kIdleBlocks) {
        for (int32_t i = 0; i < count; ++i) {
            left[i] *= OutDryLeft;
            right[i] *= OutDryRight;
        }
        return;
    }
    const double* noise = DenormalNoise;
    double* mono = MonoInput.data();
    double* pre = PreDelayBuffer.data();
    for (int32_t i = 0; i < count; ++i) {
        const double m = (left[i] + right[i]) * 0.5 * InputGain + noise[i];
        // Read before the write, so the pre-delay is exactly PreDelayLength samples and the combs
        // get none of the current input directly.
        const double delayed = pre[PreDelayPos];
        mono[i] = delayed;
        pre[PreDelayPos] = std::clamp(delayed * PreDelayFeedback + m + noise[i], -kLineLimit, kLineLimit);
        if (++PreDelayPos >= PreDelayLength)
            PreDelayPos = 0;
    }
    if (Filter1Power)
        Filter1.ProcessBuffer(mono);
    if (Filter2Power)
        Filter2.ProcessBuffer(mono);

    // Every comb loop gains less than one (its feedback below 1 in size, its damping low-pass at
    // most 1); what the lines hold stays within +-kLineLimit all the same, as in the other
    // sections, whatever the input gain.
    for (int c = 0; c < 2; ++c) {
        double* out = c == 0 ? LeftBuffer.data() : RightBuffer.data();
        std::fill_n(out, count, 0.0);
        for (int k = 8 * c; k < 8 * c + CombCount; k += kCombsPerPass) {
            RunCombs(k, std::min(kCombsPerPass, 8 * c + CombCount - k), mono, out, count);
        }
        // The all-passes run in series, each reworking the previous one's output in place.
        for (int k = 4 * c; k < 4 * c + AllPassCount; ++k) {
            double* ap = AllPassBuffers[k].data();
            const int32_t length = AllPassLength[k];
            int32_t pos = AllPassPos[k];
            for (int32_t i = 0; i < count; ++i) {
                // A single 1 into an empty line gives -0.7 at once and 1 - 0.7 * 0.7 = 0.51 when
                // it comes round again.
                const double tmp = ap[pos];
                ap[pos] = 0.7 * tmp + out[i];
                out[i] = tmp - 0.7 * ap[pos];
                if (++pos >= length)
                    pos = 0;
            }
            AllPassPos[k] = pos;
        }
    }
    // The wet signal was built in separate buffers, so left and right still hold the dry input
    // here.
    for (int32_t i = 0; i < count; ++i) {
        left[i] = left[i] * OutDryLeft + LeftBuffer[i] * OutWetLeft;
        right[i] = right[i] * OutDryRight + RightBuffer[i] * OutWetRight;
    }
}
