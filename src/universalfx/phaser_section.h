#pragma once

#include "dsp/dsp_oscillator.h"
#include "universalfx/shift_line.h"
#include "universalfx/stereo_effect.h"

#include <array>
#include <cstdint>

// The phaser section: per channel a chain of first-order all-pass stages whose coefficient an
// LFO sweeps (LFO 1 the left chain, LFO 2 the right), with feedback and cross-feed, then a short
// shift line that offsets one channel against the other. The LFOs step once per block on the
// 10 kHz control context, so an LFO set to f Hz makes f / 10 cycles per second of audio. With
// depth 0 the coefficient is 1 - phase whatever the LFO does. Where the feedbacks and the
// cross-feeds together would return more than a chain gives out (full feedback with cross-feed
// on top), both feedbacks act scaled down together to a loop gain of 1.
class TZulkPhaser : public TDSPStereoEffect {
public:
    static constexpr int32_t kMaxStages = 64;

    TZulkPhaser();

    // Even, 2..64; an unchanged value does nothing.
    void SetStagesLeft(uint8_t value);
    void SetStagesRight(uint8_t value);
    // Each -1..1.
    void SetFeedbackLeft(float value);
    void SetFeedbackRight(float value);
    void SetLeftToRight(float value);
    void SetRightToLeft(float value);
    // Each 0..1.
    void SetPhaseLeft(float value);
    void SetPhaseRight(float value);
    void SetDepthLeft(float value);
    void SetDepthRight(float value);
    // -254.5..254.5 ms; a positive shift delays the right channel.
    void SetShift(float value);

    void AllocResources() override;
    void FreeResources() override;
    void SetContext(TDSPContext* ctx) override;
    void UpdateCoefficients() override;
    void ResetLFOs() override;
    void ClearBuffers() override;
    void ProcessStereo(double* left, double* right) override;

    double PhaseLeft = 0.0;
    double PhaseRight = 0.0;
    double DepthLeft = 0.0;
    double DepthRight = 0.0;
    double GainPrevLeft = 0.0;
    double GainPrevRight = 0.0;
    double FbLeft = 0.0;
    double FbRight = 0.0;
    double CrossLeftToRight = 0.1;
    double CrossRightToLeft = 0.1;
    double FeedbackLeft = 0.1;
    double FeedbackRight = 0.1;
    // The feedbacks the loop runs with: as set, or scaled to a loop gain of 1.
    double LoopFeedbackLeft = 0.1;
    double LoopFeedbackRight = 0.1;
    int32_t StagesLeft = 4;
    int32_t StagesRight = 4;
    std::array<double, kMaxStages> StageLeft{};
    std::array<double, kMaxStages> StageRight{};
    double Shift = 0.0;
    double ShapeNorm;
    TShiftLine LineRight;
    TShiftLine LineLeft;
    int32_t MaxLen = 1000;
    TDSPOscillator Lfo1;
    TDSPOscillator Lfo2;

protected:
    void ProcessFrames(const StereoFrame* source, StereoFrame* dest) override;

private:
    void UpdateLoop();
    // ProcessStereo on samples Stride doubles apart: 1 for separate buffers, 2 for frames.
    template <int32_t Stride> void Run(double* left, double* right);
    // The coefficient a channel's chain ends the block on.
    double Coefficient(TDSPOscillator& lfo, double depth, double phase) const;
};
