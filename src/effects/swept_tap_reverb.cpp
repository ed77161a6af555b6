/*
 * Runs the tap reverb with a swept filter in its loop. Parameter changes only store the filter's
 * settings; its coefficients take them at the next control tick, which falls between runs of
 * frames.
 */
#include "effects/swept_tap_reverb.h"

TSweptTapReverb::TSweptTapReverb(int32_t Taps, int32_t FirstFraction, int32_t ModAmount, double StartPhase)
    : TTapReverb(Taps, FirstFraction), Loop(StartPhase), ModAmountParam(ModAmount) {}

void TSweptTapReverb::ParameterChanged(int32_t Index) {
    TTapReverb::ParameterChanged(Index);
    const double value = GetParamFloat(Index);
    if (Index == kFilterType) {
        Loop.SetHighPass(value != 0);
    } else if (Index == kCutoff) {
        Loop.SetBaseCutoff(value);
    } else if (Index == kQ) {
        Loop.SetQ(value);
    } else if (Index == ModAmountParam) {
        Loop.SetModAmount(value);
    } else if (Index == ModAmountParam + 1) {
        Loop.SetModSpeed(value, *Context);
    }
}

void TSweptTapReverb::ProcessSamples() {
    // Comes first because a resize may move the lines and the taps that RunFrames reads.
    UpdateBuffers();
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    // With 48 frames per millisecond, a fresh 64-frame block runs as 48 and 16 frames; the next
    // block starts with the remaining 32.
    RunBetweenUpdates(
        Context->BlockLength, [this] { ControlTick(); },
        [&](int32_t First, int32_t Count) {
            RunFrames(in + 2 * First, out + 2 * First, Count,
                      [this](int Channel, double X) { return Loop.Run(Channel, X); });
        });
}
