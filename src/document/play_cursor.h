#pragma once

#include <cstdint>

enum TPlayMode : uint8_t {
    playNormal = 0,
    playLoopOnce = 1,
    playLooped = 2,
    playPingPong = 3,
    playLoopReverse = 4,
};

// The play position of a document and how it moves by play mode. The loop modes play the loop
// range, or the whole document while the range is empty. The step is fixed for one render block,
// so a change of direction takes effect with the next block.
class TPlayCursor {
public:
    // Starting playback: from the loop start in Loop Once, from 0 when the position stands at the
    // last frame or beyond, always forwards.
    void Start(uint8_t mode, int64_t length, int64_t loopStart, int64_t loopEnd);
    // Takes the play mode, the length and the loop range as they stand now: the user may change
    // them while the document plays.
    void Follow(uint8_t mode, int64_t length, int64_t loopStart, int64_t loopEnd);
    // Frames advanced per output frame in the next block, for the rate factor rateStep (file rate
    // over device rate times the speeds): rewind and fast-forward move 8 times as fast.
    double BlockStep(double rateStep, bool rewind, bool fastForward) const;
    // One output frame: moves by step and applies the play mode. Inline, so that Trace keeps the
    // cursor in registers.
    void Advance(double step);
    // Count output frames: positions[i] is where frame i plays from, and the cursor advances by
    // step after each.
    void Trace(double step, double* positions, int32_t count);

    double Position = 0;
    double Direction = 1.0;
    uint8_t Mode = playNormal;
    int64_t Length = 0;
    int64_t LoopStart = 0;
    int64_t LoopEnd = 0;
    // Set when the position has reached the end of Normal or Loop Once play.
    bool StopRequested = false;
};

inline void TPlayCursor::Advance(double step) {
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
