#pragma once

#include <cstdint>

// The running level of a render: a chunk's mean of (|left| + |right|) / 2 over its frames,
// averaged with the level before it.
class TRunningLevel {
public:
    void Add(const float* stereo, int64_t frames);
    double Value() const { return fValue; }

private:
    double fValue = 0.0;
};

// The gain that brings the processed level wet to the unprocessed level dry; 0 when the
// processed audio is silent.
double MatchGain(double dry, double wet);

// The weight of the processed audio at each frame of the selection [start, end): it rises from 0
// to 1 over the first fadeIn per cent, falls back towards 0 over the last fadeOut per cent, and
// is 1 between them. A fade-out that would begin before the fade-in ends begins where it ends.
class TEffectFades {
public:
    TEffectFades(int64_t start, int64_t end, int fadeIn, int fadeOut);

    double Weight(int64_t frame) const;

private:
    int64_t fStart;
    int64_t fEnd;
    int64_t fInEnd;
    int64_t fOutStart;
    double fInScale;
    double fOutScale;
};
