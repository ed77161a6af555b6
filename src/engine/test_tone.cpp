/*
 * Computes each sine sample afresh from the sample counter, so rounding errors do not add up; the
 * float form peaks at 0.66, the integer one at 32767.
 */
#include "engine/test_tone.h"

#include <cmath>

long double TCustomTestToneGenerator::NextSine() {
    const long double phase = static_cast<long double>(fCounter) * fAngularStep / 44100.0L;
    ++fCounter;
    return std::sin(phase);
}

float TCustomTestToneGenerator::NextSample() {
    return static_cast<float>(NextSine() * 0.66L);
}

int32_t TCustomTestToneGenerator::NextSample16() {
    return static_cast<int32_t>(std::lrint(NextSine() * 32767.0L));
}
