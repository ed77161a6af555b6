#pragma once

#include "dsp/dsp_oscillator.h"
#include "dsp/zeroed_line.h"
#include "universalfx/stereo_effect.h"

#include <array>
#include <cstdint>
#include <vector>

// The chorus section: one circular line per channel, each read at two positions that four
// low-frequency oscillators move (LFO 1 and 2 the left line's taps, 3 and 4 the right's). The
// two reads of a channel are averaged, fed back into its own line and across into the other
// line. The LFOs run on the 10 kHz control context and step once per one-millisecond block, so
// an LFO set to f Hz makes f / 10 cycles per second of audio at every sample rate. Lengths and
// sizes are in milliseconds, or in tempo ticks under TempoSync; a line holds up to 1050 ms.
// Where the feedbacks and the cross-feeds together would feed the lines more than they give
// back (full feedback with cross-feed on top), both feedbacks act scaled down together to a
// loop gain of 1, so that the lines never grow on their own.
class TZulkChorus : public TDSPStereoEffect {
public:
    TZulkChorus();

    void SetLengthLeft(float value);
    void SetLengthRight(float value);
    // The base delay of a channel's taps; at most its line length less one sample.
    void SetSizeLeft(float value);
    void SetSizeRight(float value);
    // Each -1..1; an unchanged value is kept.
    void SetFeedbackLeft(float value);
    void SetFeedbackRight(float value);
    void SetLeftToRight(float value);
    void SetRightToLeft(float value);
    // Line lengths and tap sizes in samples from the set values.
    void UpdateLengths();

    void AllocResources() override;
    void FreeResources() override;
    void SetContext(TDSPContext* ctx) override;
    void UpdateCoefficients() override;
    void UpdateTickTime() override;
    void ResetLFOs() override;
    void ClearBuffers() override;
    void ProcessStereo(double* left, double* right) override;

    TDSPOscillator& Lfo(int index) { return *Lfos[index]; }

    std::array<double, 4> LfoDelay{};
    double CrossLeftToRight = 0.1;
    double CrossRightToLeft = 0.1;
    double FeedbackLeft = 0.1;
    double FeedbackRight = 0.1;
    // The feedbacks the loop runs with: as set, or scaled to a loop gain of 1.
    double LoopFeedbackLeft = 0.1;
    double LoopFeedbackRight = 0.1;
    std::array<double, 4> LfoDelayPrev{};
    std::array<double, 4> LfoOut{};
    float LengthLeft = 5.0f;
    float LengthRight = 5.0f;
    int32_t LineLenLeft = 1;
    int32_t LineLenRight = 1;
    int32_t PosLeft = 0;
    int32_t PosRight = 0;
    int32_t MaxLen = 0;
    float SizeLeftSamples = 0.0f;
    float SizeRightSamples = 0.0f;
    float SizeLeft = 0.0f;
    float SizeRight = 0.0f;
    bool FirstBlock = true;
    TDSPOscillator Lfo1, Lfo2, Lfo3, Lfo4;

protected:
    void ProcessFrames(const StereoFrame* source, StereoFrame* dest) override;

private:
    void UpdateLfos();
    void UpdateLoop();
    // ProcessStereo on samples Stride doubles apart: 1 for separate buffers, 2 for frames.
    template <int32_t Stride> void Run(double* left, double* right);

    std::array<TDSPOscillator*, 4> Lfos{&Lfo1, &Lfo2, &Lfo3, &Lfo4};
    TZeroedLine LineLeft;
    TZeroedLine LineRight;
};
