// Build-time tool: writes the program's stored white noise, 20000 little-endian 32-bit floats
// uniform in -1..+1 without any header, from a fixed seed so every build embeds the same data.
#include "platform/random.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSamples = 20000;
constexpr uint64_t kSeed = 0x584E4F495345ULL;

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    RandomGenerator random(kSeed);
    std::vector<unsigned char> bytes;
    bytes.reserve(kSamples * 4);
    for (int i = 0; i < kSamples; ++i) {
        const float value = static_cast<float>(random.NextDouble() * 2.0 - 1.0);
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<unsigned char>(bits >> shift));
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
