/*
 * Delays each channel in a feedback line and mixes four reads of it into the output. Parameter
 * changes only store gains or raise BuffersChanged; UpdateBuffers, called at the start of each
 * block, then places the taps relative to WritePos. ProcessSamples cuts the block into runs
 * without a wrap, lets RunChannel work through both channels, and afterwards moves the shared
 * positions on. Between changes the taps and WritePos advance together, so their distances hold.
 */
#include "effects/fx_delay4tap1/fx_delay4tap1.h"

#include "effects/effect_family.h"
#include "effects/unit_hints.h"

#include <algorithm>

namespace FXDelay4Tap1 {

namespace {

using U = TSynthCardEffect;
constexpr const char* kTapDelayHint = "Delay Time for tap";
constexpr int32_t kTapTop = 100;

// From index 15 on, delay and gain alternate for each tap; ParameterChanged relies on that order.
constexpr TUnitParam kParams[] = {
    {U::kDry, "Dry Out", 46, 0, 200, 35, 0, kDryHint, kKnob, kUnitPanel, 36, 140, "Dry", 0},
    {U::kWet, "Wet Out", 46, 0, 200, 65, 0, kWetHint, kKnob, kUnitPanel, 36, 96, "Wet", 0},
    {U::kUnit, "Length Unit", 16, 0, 1, 1, 0, kLengthUnitHint, kChoiceField, kUnitPanel, 4, 70, "Len Unit",
     0x24},
    {U::kLength, "Length", 8, 1, 4096, 90, 0, kLengthHint, kKnob, kUnitPanel, 36, 8, "Len", 0},
    {U::kFeedback, "Feedback", 60, -127, 127, 64, 0, kFeedbackHint, kKnob, kUnitPanel, 36, 52, "Fbk", 0},
    {15, "Tap1Dly", 8, 0, 4096, 90, 0, kTapDelayHint, kKnob, kUnitPanel, kTapTop, 20, "Tap1Len", 0},
    {16, "Tap1Out", 59, 0, 127, 121, 1, "Tap gain", kKnob, kUnitPanel, kTapTop, 74, "Tap1Out", 0},
    {17, "Tap2Dly", 8, 0, 4096, 180, 0, kTapDelayHint, kKnob, kUnitPanel, kTapTop, 128, "Tap2Len", 0},
    {18, "Tap2Out", 59, 0, 127, 101, 1, "Tap gain", kKnob, kUnitPanel, kTapTop, 182, "Tap2Out", 0},
    {19, "Tap3Dly", 8, 0, 4096, 360, 0, kTapDelayHint, kKnob, kUnitPanel, kTapTop, 236, "Tap3Len", 0},
    {20, "Tap3Out", 59, 0, 127, 76, 1, "Tap gain", kKnob, kUnitPanel, kTapTop, 290, "Tap3Out", 0},
    {21, "Tap4Dly", 8, 0, 4096, 720, 0, kTapDelayHint, kKnob, kUnitPanel, kTapTop, 344, "Tap4Len", 0},
    {22, "Tap4Out", 59, 0, 127, 63, 1, "Tap gain", kKnob, kUnitPanel, kTapTop, 398, "Tap4Out", 0},
};

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXDelay4Tap1"));
    SetLevelParams(kDry, kWet);
    SetLengthParams(kUnit, kLength);
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

std::vector<TUnitPanel> TSynthCardEffect::EditorPanels() const {
    return {UnitPanel("4Tap", 182)};
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TSynthCardDelay::ParameterChanged(Index);
    const float value = GetParamFloat(Index);
    if (Index == kFeedback) {
        // Maps -127..127 to -1..1. At 127 the line repeats without decay.
        Feedback = value / 127.0;
    } else if (Index >= kTap1Delay && Index < kParamCount) {
        // Two parameters per tap: index 20 is 5 past the first, so 5 / 2 gives tap 2 (the third)
        // and the odd remainder marks its gain.
        const std::size_t tap = static_cast<std::size_t>(Index - kTap1Delay) / 2;
        if ((Index - kTap1Delay) % 2 == 0) {
            // Only flagged here; the new position is worked out at the start of the next block.
            BuffersChanged = true;
        } else {
            TapGain[tap] = value / 127.0;
        }
    }
}

void TSynthCardEffect::ProgramLoaded(int32_t Index, int32_t Version) {
    TSynthCardDelay::ProgramLoaded(Index, Version);
    // The four tap delays stand at every second index; the gains between them are not lengths. All
    // four share the unit of the line.
    RoundOldLengths(Index, Version, kUnit, {kTap1Delay, kTap1Delay + 2, kTap1Delay + 4, kTap1Delay + 6});
}

void TSynthCardEffect::UpdateBuffers() {
    // The base goes first, so that the taps are placed by the line size and write position it
    // leaves.
    TSynthCardDelay::UpdateBuffers();
    UpdateTaps();
}

void TSynthCardEffect::UpdateTaps() {
    if (!BuffersChanged) {
        return;
    }
    BuffersChanged = false;
    for (int32_t t = 0; t < kTaps; ++t) {
        const auto k = static_cast<std::size_t>(t);
        TapDelay[k] = ParamTimeToSamples(kTap1Delay + 2 * t, kUnit);
        // Behind the write position, wrapped round the line as often as a long tap needs.
        const int64_t size = LineSize;
        // The remainder of a negative number is negative in C++, hence the added size. With
        // WritePos 100, a delay of 2500 and a size of 1000, -2400 leaves -400, which becomes 600.
        // The outer remainder turns a full 1000 back into 0. The size must not be 0.
        TapPos[k] = ((static_cast<int64_t>(WritePos) - TapDelay[k]) % size + size) % size;
    }
}

void TSynthCardEffect::ProcessSamples() {
    UpdateBuffers();
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const auto frames = static_cast<uint32_t>(Context->BlockLength);
    // The block goes in runs in which neither the write position nor a tap reaches the end of
    // the line, so the positions are wrapped once a run rather than five times a frame.
    for (uint32_t done = 0; done < frames;) {
        // In a line of 1000 with WritePos 900 and the nearest tap at 950, a block of 128 frames
        // goes as 50, 50 and 28. Every position stays below LineSize between runs, so a run has at
        // least one frame and the loop ends.
        uint32_t run = std::min(frames - done, LineSize - WritePos);
        for (const int64_t pos : TapPos) {
            run = std::min(run, LineSize - static_cast<uint32_t>(pos));
        }
        // Both channels start from the same positions, which may therefore move only after the
        // second call.
        RunChannel(LeftLine, in + 2 * done, out + 2 * done, run);
        RunChannel(RightLine, in + 2 * done + 1, out + 2 * done + 1, run);
        done += run;
        WritePos += run;
        if (WritePos == LineSize) {
            WritePos = 0;
        }
        for (int64_t& pos : TapPos) {
            pos += run;
            // A test for equality is enough, since the run was cut so that no position can pass
            // the end.
            if (pos == LineSize) {
                pos = 0;
            }
        }
    }
    Processed = true;
}

void TSynthCardEffect::RunChannel(std::vector<double>& Line, const double* In, double* Out, uint32_t Frames) {
    std::array<const double*, kTaps> tap{};
    for (std::size_t t = 0; t < kTaps; ++t) {
        tap[t] = Line.data() + TapPos[t];
    }
    double* write = Line.data() + WritePos;
    // The frames must go in order: a tap 10 samples behind the write position reads, from the
    // eleventh frame on, cells that this same loop has written.
    for (uint32_t n = 0; n < Frames; ++n) {
        // Every tap reads before the write, also a tap at the write position itself.
        const double old = write[n];
        double taps = 0.0;
        for (std::size_t t = 0; t < kTaps; ++t) {
            taps += TapGain[t] * tap[t][n];
        }
        Out[2 * n] = Dry * In[2 * n] + Wet * taps;
        // The feedback comes from the cell being replaced, one full line old, and not from the
        // taps. So "Length" sets the repeat time, while tap delays and gains shape only what is
        // heard.
        write[n] = Feedback * old + In[2 * n];
    }
}

} // namespace FXDelay4Tap1

TDSPPLuginX* const* CreateFXDelay4Tap1() {
    return (new FXDelay4Tap1::TSynthCardEffect())->GetPluginHandle();
}
