#include "document/play_cursor.h"

void TPlayCursor::Follow(uint8_t mode, int64_t length, int64_t loopStart, int64_t loopEnd) {
    Mode = mode;
    Length = length;
    if (loopStart < loopEnd) {
        LoopStart = loopStart;
        LoopEnd = loopEnd;
    } else {
        LoopStart = 0;
        LoopEnd = length;
    }
}

void TPlayCursor::Start(uint8_t mode, int64_t length, int64_t loopStart, int64_t loopEnd) {
    Follow(mode, length, loopStart, loopEnd);
    StopRequested = false;
    if (Position >= static_cast<double>(length - 1)) {
        Position = 0;
    }
    Direction = 1.0;
    if (Mode == playLoopOnce) {
        Position = static_cast<double>(LoopStart);
    }
}

double TPlayCursor::BlockStep(double rateStep, bool rewind, bool fastForward) const {
    if (rewind) {
        return rateStep * -8;
    }
    if (fastForward) {
        return rateStep * 8;
    }
    return rateStep * Direction;
}

// The cursor works on a copy that stays in registers: the stores into positions could otherwise
// alias it, and every frame would wait for its position to go through memory.
void TPlayCursor::Trace(double step, double* positions, int32_t count) {
    TPlayCursor cursor = *this;
    for (int32_t i = 0; i < count; ++i) {
        positions[i] = cursor.Position;
        cursor.Advance(step);
    }
    *this = cursor;
}
