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
    // One output frame: moves by step and applies the play mode.
    void Advance(double step);

    double Position = 0;
    double Direction = 1.0;
    uint8_t Mode = playNormal;
    int64_t Length = 0;
    int64_t LoopStart = 0;
    int64_t LoopEnd = 0;
    // Set when the position has reached the end of Normal or Loop Once play.
    bool StopRequested = false;
};
