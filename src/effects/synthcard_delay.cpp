/*
 * Keeps the size of a stereo delay line in step with its length parameter, the tempo and the
 * context. Changes only set WantedSize and ResizePending; UpdateBuffers does the resizing when a
 * block starts and leaves BuffersChanged set for derived units.
 */
#include "effects/synthcard_delay.h"

namespace {

constexpr int32_t kDelayTimeout = 14000;

} // namespace

TSynthCardDelay::TSynthCardDelay() {
    SetTimeout(kDelayTimeout);
    TempoAware = true;
}

void TSynthCardDelay::FreeBuffers() {
    LeftLine.clear();
    RightLine.clear();
    LeftLine.shrink_to_fit();
    RightLine.shrink_to_fit();
    // The next block sizes the lines again rather than reading lines that are gone.
    LineSize = 0;
    ResizePending = true;
}

void TSynthCardDelay::UpdateLength() {
    if (LengthParam < 0) {
        return;
    }
    WantedSize = static_cast<uint32_t>(ParamTimeToSamples(LengthParam, UnitParam));
    ResizePending = true;
}

void TSynthCardDelay::ParameterChanged(int32_t Index) {
    TSynthcardFX::ParameterChanged(Index);
    if (Index >= kFrameworkParams && (Index == UnitParam || Index == LengthParam)) {
        UpdateLength();
    }
}

void TSynthCardDelay::ProgramLoaded(int32_t Index, int32_t Version) {
    TSynthcardFX::ProgramLoaded(Index, Version);
    if (LengthParam >= 0) {
        RoundOldLengths(Index, Version, UnitParam, {LengthParam});
    }
}

void TSynthCardDelay::ContextChanged() {
    // Also serves units without a length parameter, for which UpdateLength does nothing and this
    // request stands.
    WantedSize = static_cast<uint32_t>(Context->SamplesPerMs) * LengthMultiple;
    ResizePending = true;
}

void TSynthCardDelay::UpdateBuffers() {
    if (!ResizePending) {
        return;
    }
    ResizePending = false;
    // One millisecond at least keeps the line from being empty, which the write position's wrap
    // and any division by LineSize rely on.
    const auto minimum = static_cast<uint32_t>(Context->SamplesPerMs);
    if (WantedSize < minimum) {
        WantedSize = minimum;
    }
    if (WantedSize == LineSize) {
        return;
    }
    LineSize = WantedSize;
    LineMask = LineSize - 1;
    HalfSize = LineSize / 2;
    // AdvanceWritePos wraps only on equality, so a position beyond a shortened line would run on
    // past its end: 3000 in a line cut from 4800 to 2400 restarts at 0.
    if (WritePos >= LineSize) {
        WritePos = 0;
    }
    LeftLine.resize(LineSize, 0.0);
    RightLine.resize(LineSize, 0.0);
    BuffersChanged = true;
}
