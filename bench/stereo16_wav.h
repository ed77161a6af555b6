#pragma once

// Helpers of the benchmark programs that run an effect over a stereo 16-bit PCM WAV file.

#include <cstdint>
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

// CPU seconds of this process so far.
inline double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
