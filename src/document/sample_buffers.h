#pragma once

#include <cstdint>

// The per-sample arithmetic of the document's processing operations, on blocks of floats in
// memory. A block holds whole frames; a stereo block is interleaved (left at even, right at odd
// positions). Values for the right channel are ignored on mono blocks. The peaks, the sums and
// silence take a value that is not finite as silence, as the commands do.

// Largest absolute values of count floats: mode 1 all into left, mode 2 the pairs into left and
// right.
void FindBufferPeak(const float* buffer, int64_t count, int mode, float& leftPeak, float& rightPeak);
void ScaleBuffer(float* buffer, int64_t count, float factor);

void ScaleFrames(float* buffer, int64_t frames, int channels, float left, float right);
// Rounds each sample to the nearest multiple of its channel's step (ties to even multiples); a
// step of 0 leaves the channel as it is.
void QuantizeFrames(float* buffer, int64_t frames, int channels, float left, float right);
void InvertFrames(float* buffer, int64_t frames, int channels);
void ReverseFrames(float* buffer, int64_t frames, int channels);
// Adds left / right to every sample of the channel.
void OffsetFrames(float* buffer, int64_t frames, int channels, float left, float right);
// Adds the sample values of each channel to the two sums.
void SumFrames(const float* buffer, int64_t frames, int channels, double& left, double& right);
// The linear ramp from start to end over a range of length frames; the block's first frame is
// frame first of the range.
struct TFadeLevels {
    float LeftStart, LeftEnd, RightStart, RightEnd;
};
void FadeFrames(float* buffer, int64_t frames, int channels, int64_t first, int64_t length,
                const TFadeLevels& levels);
// Blends source into buffer with the weight (k / length) ^ (2 ^ smoothness), k being the frame's
// distance from the fade region's start (first for the block's first frame).
void CrossFadeFrames(float* buffer, const float* source, int64_t frames, int channels, int64_t first,
                     int64_t length, int smoothness);
// A frame is silent when all its samples are exactly zero or not finite (taken as silence).
int64_t LeadingSilentFrames(const float* buffer, int64_t frames, int channels);
int64_t TrailingSilentFrames(const float* buffer, int64_t frames, int channels);

class RandomGenerator;
// Adds amount x (2r - 1) to every sample, a fresh r in [0, 1) from random per sample.
void AddNoiseFrames(float* buffer, int64_t frames, int channels, float left, float right,
                    RandomGenerator& random);
