#pragma once

#include "dsp/filters/multi_filter.h"
#include "dsp/zeroed_line.h"
#include "universalfx/stereo_effect.h"

#include <array>
#include <cstdint>
#include <vector>

// The reverb section: the input summed to mono through a pre-delay with feedback and two optional
// filters, then per channel up to eight damped feedback combs in parallel and up to four
// all-passes in series, the right channel slightly longer than the left. Comb and all-pass
// lengths come from one of six tuning rows (row 2 the classic one) or, in mode 0, from the
// shared random generator, scaled by the room size and the sample rate. Combs 0..7 and
// all-passes 0..3 are the left channel's, the rest the right's.
class TDSPReverbX : public TDSPStereoEffect {
public:
    static constexpr int kCombs = 16;
    static constexpr int kAllPasses = 8;

    TDSPReverbX();

    void SetCombCount(uint8_t value);    // at most 8
    void SetAllPassCount(uint8_t value); // at most 4
    // 0..127: (v / 127 x 50)^2 - 1 milliseconds, at least two samples.
    void SetPreDelay(double value);
    void SetFeedback(double value); // pre-delay feedback, -0.985..0.985
    // 0..127: 0 holds every comb at its last output (silence), 127 leaves the combs undamped.
    void SetDamping(double value);
    // 0..127 (0 counts as 64): scales every length by 10^((v - 64) / 64), doubled above 64.
    void SetSize(double value);
    // 0..127: every comb loop falls by 60 dB in 60^(v / 127) - 0.97 seconds.
    void SetTime(double value);
    void SetMode(uint8_t value); // 0..6
    void SetFilter1Power(bool value) { Filter1Power = value; }
    void SetFilter2Power(bool value) { Filter2Power = value; }

    void SetContext(TDSPContext* ctx) override;
    void AllocResources() override;
    void FreeResources() override;
    void ClearBuffers() override;
    void ProcessStereo(double* left, double* right) override;

    std::array<double, kCombs> CombFeedback{};
    std::array<double, kCombs> CombLowpass{};
    std::array<int32_t, kCombs> CombLength{};
    std::array<int32_t, kAllPasses> AllPassLength{};
    std::array<int32_t, kCombs> CombPos{};
    std::array<int32_t, kAllPasses> AllPassPos{};
    double Time = 0.0;
    double PreDelay = 0.0;
    double PreDelayFeedback = 0.0;
    double Damping = 0.0;
    double Size = 0.0;
    double DampFactor = 0.0;
    double RoomScale = 0.0;
    int32_t PreDelayLength = 0;
    int32_t PreDelayPos = 0;
    int32_t AllPassCount = 4;
    int32_t CombCount = 8;
    bool Filter1Power = false;
    bool Filter2Power = false;
    uint8_t Mode = 0;
    TDSPMultiFilter Filter1;
    TDSPMultiFilter Filter2;
    // The owner's count of silent blocks: past 380 the section passes its dry part only.
    const int32_t* IdleCounter;

private:
    // Lines for new lengths, made first and swapped in under the DSP lock.
    void ReplaceLines();
    // Zeroed lines for the lengths in place.
    void SizeLines();
    // Combs combs from First on (at most kCombsPerPass) over Count samples of Mono, their
    // outputs added into Out.
    void RunCombs(int First, int Combs, const double* Mono, double* Out, int32_t Count);
    template <int N> void RunCombGroup(int First, const double* Mono, double* Out, int32_t Count);

    static constexpr int kCombsPerPass = 8;

    std::array<TZeroedLine, kCombs> CombBuffers;
    std::array<TZeroedLine, kAllPasses> AllPassBuffers;
    TZeroedLine PreDelayBuffer;
    std::vector<double> MonoInput;
};
