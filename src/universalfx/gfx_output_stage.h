#pragma once

#include "dsp/filters/multi_filter.h"

#include <cstdint>

struct TDSPContext;

// The multi-effect's output: an optional stereo filter, then a limiter or a plain output gain,
// and the tuner tone, a full-scale reference tone at a chosen note that is added to the output
// while it is on.
class TGfxOutputStage {
public:
    TGfxOutputStage();

    // Both filters take the context; the limiter starts from silence.
    void SetContext(TDSPContext* Ctx);
    // Frames interleaved frames in place: the filter when it is on, then the limiter or the
    // output gain.
    void Process(double* Block, int32_t Frames);
    // Adds the tuner tone to Frames interleaved frames.
    void MixTuner(double* Block, int32_t Frames, double InvSampleRate);
    // The limiter's smoothing coefficient for a time in timecents at Rate.
    static double LimiterCoefficient(int32_t Timecents, int32_t Rate);
    void SetOutputGain(double Gain);

    TDSPMultiFilter OutFilterL;
    TDSPMultiFilter OutFilterR;
    bool OutFilterOn = false;
    bool LimiterOn = false;
    double OutputGain = 1.0;
    bool OutputGainActive = false;
    double LimThreshold = 0.75;
    double LimRatio = 0.0;
    double LimAttack = 1.0;
    double LimRelease = 1.0;
    double PeakEnv = 0.0;
    double SmoothEnv = 0.0;
    bool TunerOn = false;
    int32_t TunerNote = 72;
    int32_t TunerShape = 0;  // 0 sine, 1 saw, 2 square, 3 triangle
    double TunerPhase = 0.0; // cycles, 0..1
};
