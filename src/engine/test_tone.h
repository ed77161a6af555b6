#pragma once

#include <cstdint>

// A fixed 997 Hz sine of peak 0.66, one sample per call, at a fixed 44100 samples per second
// (at another rate its pitch scales with the rate). Both operations advance one shared counter.
class TCustomTestToneGenerator {
public:
    TCustomTestToneGenerator() = default;
    virtual ~TCustomTestToneGenerator() = default;

    float NextSample();
    // The sample scaled to 32767 and rounded to the nearest integer.
    int32_t NextSample16();

private:
    long double NextSine();

    int64_t fCounter = 0;
    // 2 * pi * 997 rounded to single precision.
    float fAngularStep = 6264.3359375f;
};

class TTestToneGenerator : public TCustomTestToneGenerator {};
