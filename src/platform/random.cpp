/*
 * Steps a 64-bit counter and scrambles it into output bits. RandomGenerator keeps its own counter,
 * while the free functions share an atomic one; the same seed gives both the same sequence.
 */
#include "platform/random.h"

#include <atomic>
#include <chrono>

namespace {

constexpr uint64_t kGoldenGamma = 0x9E3779B97F4A7C15ULL;

uint64_t Scramble(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// The top 53 bits as a double in [0, 1).
double ToUnit(uint64_t bits) {
    // The shift leaves at most 2^53 - 1, which a double holds exactly, so the result stays below
    // 1.
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

// Lemire's multiply-shift: the top 32 bits scaled onto 0 .. range - 1.
int32_t ToRange(uint64_t bits, int32_t range) {
    if (range <= 0)
        return 0;
    // For example, top bits 0x80000000 with range 10 give 5. The product stays below 2^63, so it
    // cannot overflow.
    return static_cast<int32_t>(((bits >> 32) * static_cast<uint64_t>(range)) >> 32);
}

std::atomic<uint64_t> gSharedState{0};

uint64_t SharedBits() {
    // fetch_add returns the value before the step; adding the constant again matches NextBits,
    // which scrambles the stepped value.
    return Scramble(gSharedState.fetch_add(kGoldenGamma, std::memory_order_relaxed) + kGoldenGamma);
}

} // namespace

uint64_t RandomGenerator::NextBits() {
    state_ += kGoldenGamma;
    return Scramble(state_);
}

double RandomGenerator::NextDouble() {
    return ToUnit(NextBits());
}

int32_t RandomGenerator::NextInt(int32_t range) {
    return ToRange(NextBits(), range);
}

void RandomSeed(uint64_t seed) {
    gSharedState.store(seed, std::memory_order_relaxed);
}

void RandomSeedFromClock() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    RandomSeed(Scramble(static_cast<uint64_t>(now)) ^ static_cast<uint64_t>(wall));
}

double RandomDouble() {
    return ToUnit(SharedBits());
}

int32_t RandomInt(int32_t range) {
    return ToRange(SharedBits(), range);
}
