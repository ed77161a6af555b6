#pragma once

#include "effects/synthcard_fx.h"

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
    // A new context asks for LengthMultiple milliseconds of line; the unit's length parameters,
    // applied again right after, may ask for another.
    void ContextChanged() override;
};
