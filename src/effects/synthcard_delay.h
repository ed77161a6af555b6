#pragma once

#include "effects/synthcard_fx.h"
#include "effects/unit_hints.h"
#include "effects/unit_params.h"

#include <array>

#include <cstdint>
#include <vector>

// The base of the units that keep one stereo delay line (a ring buffer of doubles per channel,
// one write position shared by both) whose length follows a length parameter in milliseconds or
// tempo ticks. A new length is only asked for by a parameter change and taken at the start of
// the next block, so processing never meets a half-resized line.
class TSynthCardDelay : public TSynthcardFX {
public:
    // What a unit whose loop can run away at an extreme setting keeps the values it stores into
    // its lines within, so the loop stays finite and the output stage's guard stays the last resort.
    static constexpr double kLineLimit = 88.0;

    TSynthCardDelay();

    // Sets both lines to length 0.
    virtual void FreeBuffers();
    // Applies a pending size (at least one millisecond), keeping the common part of the content
    // and zeroing the new part; sets BuffersChanged when the size changed.
    virtual void UpdateBuffers();
    // With a length parameter: the line it asks for, taken at the next block.
    void UpdateLength() override;

    uint32_t LengthMultiple = 512; // the line asked for by a new context, in milliseconds
    bool BuffersChanged = false;
    bool FilterOn = false;
    bool ResizePending = true;
    std::vector<double> LeftLine;
    std::vector<double> RightLine;
    uint32_t LineSize = 0;
    uint32_t LineMask = 0;
    uint32_t WritePos = 0;
    uint32_t WantedSize = 512;
    uint32_t HalfSize = 0;

protected:
    // The unit's "Length Unit" and "Length" parameters, -1 where it has none; either changes
    // the line's length.
    int32_t UnitParam = -1;
    int32_t LengthParam = -1;

    void SetLengthParams(int32_t Unit, int32_t Length) {
        UnitParam = Unit;
        LengthParam = Length;
    }
    void ParameterChanged(int32_t Index) override;
    void ProgramLoaded(int32_t Index, int32_t Version) override;
    void AdvanceWritePos() {
        if (++WritePos == LineSize) {
            WritePos = 0;
        }
    }
    // One block through both lines: the pending size first, then for every frame the left and
    // then the right channel, Step (input value, the line's value at the write position, the
    // output value, channel) with the line's value to change in place; the write position
    // moves on after each frame.
    template <class TStep> void RunLines(TStep&& Step) {
        UpdateBuffers();
        const double* in = Inputs[0].Input->SumBuffer.data();
        double* out = Outputs[0].Output->OutputBuffer.data();
        const int32_t frames = Context->BlockLength;
        for (int32_t i = 0; i < frames; ++i) {
            Step(in[2 * i], LeftLine[WritePos], out[2 * i], 0);
            Step(in[2 * i + 1], RightLine[WritePos], out[2 * i + 1], 1);
            AdvanceWritePos();
        }
        Processed = true;
    }
    // A new context asks for LengthMultiple milliseconds of line; the unit's length parameters,
    // applied again right after, may ask for another.
    void ContextChanged() override;
};

// The first four parameters of a delay unit, from First on: "Dry Out" and "Wet Out" (shown as
// LevelKind, from -200 when Signed, else from 0, to 200), "Length Unit" and "Length", with their
// controls on the unit's panel.
constexpr std::array<TUnitParam, 4> DelayLengthRows(int32_t First, int16_t LevelKind, bool Signed) {
    const int32_t low = Signed ? -200 : 0;
    return {{
        {First, "Dry Out", LevelKind, low, 200, 35, 0, kDryHint, kKnob, kUnitPanel, 36, 140, "Dry", 0},
        {First + 1, "Wet Out", LevelKind, low, 200, 65, 0, kWetHint, kKnob, kUnitPanel, 36, 96, "Wet", 0},
        {First + 2, "Length Unit", 16, 0, 1, 1, 0, kLengthUnitHint, kChoiceField, kUnitPanel, 4, 70,
         "Len Unit", 0x24},
        {First + 3, "Length", 8, 1, 4096, 90, 0, kLengthHint, kKnob, kUnitPanel, 36, 8, "Len", 0},
    }};
}
