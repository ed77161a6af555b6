#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "audiofile/wave_format.h"

// Minimum and maximum of one channel over a run of frames; both start at 0.
struct TExtremes {
    float min = 0;
    float max = 0;
    void Add(float v) {
        min = std::min(min, v);
        max = std::max(max, v);
    }
    void Add(const TExtremes& other) {
        min = std::min(min, other.min);
        max = std::max(max, other.max);
    }
};

// The extremes of n frames of one or two channels in any format, as the peaks hold them: 16-bit
// samples over 32767, float samples as stored, the other sizes decoded as the peaks scale them; a
// NaN never replaces an extreme and an infinity counts as the largest finite value of its sign.
// samples is scratch space for the decoded sizes.
void BlockExtremes(const uint8_t* raw, int64_t n, const WAVEFORMATEX& format, std::vector<float>& samples,
                   TExtremes& left, TExtremes& right);
