#pragma once

// Helpers of the benchmark programs that run an effect over a stereo 16-bit PCM WAV file.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <vector>

inline uint32_t WavLe32(const char* p) {
    return static_cast<uint8_t>(p[0]) | static_cast<uint8_t>(p[1]) << 8 | static_cast<uint8_t>(p[2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(p[3])) << 24;
}

// Positions In at the data chunk of a stereo 16-bit PCM file; its size in bytes, 0 for another file.
inline uint64_t FindStereo16Data(std::ifstream& in) {
    char head[12];
    if (!in.read(head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return 0;
    char chunk[8];
    bool stereo16 = false;
    while (in.read(chunk, 8)) {
        const uint32_t size = WavLe32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            std::vector<char> fmt(size);
            if (size < 16 || !in.read(fmt.data(), size))
                return 0;
            stereo16 = fmt[2] == 2 && fmt[3] == 0 && fmt[14] == 16;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            return stereo16 ? size : 0;
        } else {
            in.seekg(size, std::ios::cur);
        }
        if (size & 1)
            in.seekg(1, std::ios::cur);
    }
    return 0;
}

inline double ClockSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// CPU seconds of this process so far.
inline double CpuSeconds() {
    return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

// The CPU seconds and the wall seconds a loop took.
struct TLoopSeconds {
    double cpu = 0;
    double wall = 0;
};

// Opens Path and positions In at its data; the data's size in bytes, 0 (told on stderr) when it is
// no stereo 16-bit PCM WAV file.
inline uint64_t OpenStereo16Data(std::ifstream& in, const char* path) {
    in.open(path, std::ios::binary);
    const uint64_t dataBytes = FindStereo16Data(in);
    if (dataBytes == 0)
        std::fprintf(stderr, "%s is no stereo 16-bit PCM WAV file\n", path);
    return dataBytes;
}

// Runs Block over every whole block of Frames frames of the DataBytes at In: each block's two
// channels go to Inputs[0] and Inputs[1] as floats, Block() processes them, and Sum adds the
// first sample of Outputs[0] and the last of Outputs[1]. The CPU and wall seconds of the loop,
// reading the file left out.
template <class Block>
TLoopSeconds RunStereo16Blocks(std::ifstream& in, uint64_t dataBytes, int frames, float* const* inputs,
                               const float* const* outputs, double& sum, Block&& block) {
    constexpr int kBlocksPerRead = 1000;
    std::vector<int16_t> raw(static_cast<size_t>(frames) * 2 * kBlocksPerRead);
    uint64_t framesLeft = dataBytes / 4;
    TLoopSeconds busy;
    while (framesLeft >= static_cast<uint64_t>(frames)) {
        const uint64_t blocks = std::min<uint64_t>(kBlocksPerRead, framesLeft / frames);
        if (!in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(blocks * frames * 4)))
            break;
        const double start = CpuSeconds();
        const double wallStart = ClockSeconds(CLOCK_MONOTONIC);
        for (uint64_t b = 0; b < blocks; ++b) {
            const int16_t* samples = raw.data() + b * frames * 2;
            for (int i = 0; i < frames; ++i) {
                inputs[0][i] = samples[2 * i] * (1.0f / 32768);
                inputs[1][i] = samples[2 * i + 1] * (1.0f / 32768);
            }
            block();
            sum += outputs[0][0] + outputs[1][frames - 1];
        }
        busy.cpu += CpuSeconds() - start;
        busy.wall += ClockSeconds(CLOCK_MONOTONIC) - wallStart;
        framesLeft -= blocks * frames;
    }
    return busy;
}
