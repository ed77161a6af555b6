#include "plugin/output_stage.h"

void TPluginOutputStage::SetTargets(double Left, double Right, int32_t SamplesPerMs) {
    TargetGainL = Left;
    TargetGainR = Right;
    RampBlocks = kRampBlocks;
    const double steps = static_cast<double>(kRampBlocks) * SamplesPerMs;
    StepL = steps != 0 ? (TargetGainL - CurrentGainL) / steps : 0.0;
    StepR = steps != 0 ? (TargetGainR - CurrentGainR) / steps : 0.0;
}

void TPluginOutputStage::Apply(double* Buffer, int32_t Frames) {
    if (RampBlocks > 0) {
        for (int32_t i = 0; i < Frames; ++i) {
            CurrentGainL += StepL;
            CurrentGainR += StepR;
            Buffer[2 * i] *= CurrentGainL;
            Buffer[2 * i + 1] *= CurrentGainR;
        }
        if (--RampBlocks == 0) {
            // The steps' rounding never leaves the gain beside its target.
            CurrentGainL = TargetGainL;
            CurrentGainR = TargetGainR;
        }
        return;
    }
    Follow(*this, Buffer, Frames);
}

void TPluginOutputStage::Follow(const TPluginOutputStage& Leader, double* Buffer, int32_t Frames) const {
    const double left = Leader.CurrentGainL;
    const double right = Leader.CurrentGainR;
    // A product with 1 is the value itself: full volume at the centre changes nothing.
    if (left == 1.0 && right == 1.0)
        return;
    // Two frames a step, which the compiler multiplies as vectors of a left and a right gain.
    int32_t i = 0;
    for (; i + 2 <= Frames; i += 2) {
        Buffer[2 * i] *= left;
        Buffer[2 * i + 1] *= right;
        Buffer[2 * i + 2] *= left;
        Buffer[2 * i + 3] *= right;
    }
    if (i < Frames) {
        Buffer[2 * i] *= left;
        Buffer[2 * i + 1] *= right;
    }
}
