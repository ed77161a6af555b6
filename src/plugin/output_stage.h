#pragma once

#include <cstdint>

// The last step of a plug-in's block: the left and right gains (volume, pan, balance), moved to
// new targets over three blocks so that a change never clicks.
class TPluginOutputStage {
public:
    static constexpr int32_t kRampBlocks = 3;

    // New targets, reached after kRampBlocks blocks of SamplesPerMs frames.
    void SetTargets(double Left, double Right, int32_t SamplesPerMs);
    // Applies the gains to Frames interleaved stereo frames in place; runs one block of the ramp.
    void Apply(double* Buffer, int32_t Frames);
    // Takes the gains of a stage that ran the ramp for the same block (the other outputs).
    void Follow(const TPluginOutputStage& Leader, double* Buffer, int32_t Frames) const;

    double CurrentGainL = 1.0;
    double CurrentGainR = 1.0;
    double TargetGainL = 1.0;
    double TargetGainR = 1.0;
    double StepL = 0.0;
    double StepR = 0.0;
    int32_t RampBlocks = 0;
};
