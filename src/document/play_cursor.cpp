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

void TPlayCursor::Advance(double step) {
    Position += step;
    if (Position < 0) {
        Position = 0;
    }
    const auto loopStart = static_cast<double>(LoopStart);
    const auto loopEnd = static_cast<double>(LoopEnd);
    switch (Mode) {
    case playNormal:
        Direction = 1.0;
        StopRequested = StopRequested || Position >= static_cast<double>(Length);
        break;
    case playLoopOnce:
        Direction = 1.0;
        StopRequested = StopRequested || Position >= loopEnd;
        break;
    case playLooped:
        Direction = 1.0;
        if (Position >= loopEnd) {
            Position = loopStart;
        }
        break;
    case playPingPong:
        if (Position >= loopEnd) {
            Direction = -1.0;
        } else if (Position <= loopStart) {
            Direction = 1.0;
        }
        break;
    case playLoopReverse:
        if (Position >= loopEnd) {
            Direction = -1.0;
        } else if (Position <= loopStart) {
            Position = loopEnd;
        }
        break;
    default:
        break;
    }
}
