#pragma once

#include "platform/random.h"

#include <cstdint>

// The dither added before a 16-bit conversion: uniform noise in (-scale, scale). Each output
// device owns one and draws from it on its own polling thread; its generator is its own, so
// nothing else that draws or reseeds random numbers (registration ids among them) shapes the
// noise, and devices never contend for one generator on every sample.
class TDitherNoise {
public:
    explicit TDitherNoise(uint64_t seed) : fGenerator(seed) {}

    void SetScale(float scale) { fScale = scale; }
    float Scale() const { return fScale; }
    // (random in [0, 1) * 2 - 1) * scale.
    float Next() { return static_cast<float>((fGenerator.NextDouble() * 2.0 - 1.0) * fScale); }

private:
    RandomGenerator fGenerator;
    float fScale = 1.0f;
};
