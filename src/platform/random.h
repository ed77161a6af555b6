#pragma once

#include <cstdint>

// Seedable pseudo-random numbers (SplitMix64: a 64-bit counter stepped by a fixed odd constant,
// each step scrambled into 64 output bits). The same seed always gives the same sequence, on
// every machine, so generated tables and tests are reproducible.
class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed = 0) : state_(seed) {}

    void Seed(uint64_t seed) { state_ = seed; }
    uint64_t NextBits();
    // Uniform in [0, 1).
    double NextDouble();
    // Uniform in 0 .. range - 1; 0 when range is 0 or less.
    int32_t NextInt(int32_t range);

private:
    uint64_t state_;
};

// The program's shared generator. Any thread may draw from it at any time: a draw is one atomic
// step of the shared state, with no lock and no allocation.
void RandomSeed(uint64_t seed);
// Seeds the shared generator from the clock.
void RandomSeedFromClock();
// Uniform in [0, 1).
double RandomDouble();
// Uniform in 0 .. range - 1; 0 when range is 0 or less.
int32_t RandomInt(int32_t range);
