#pragma once

#include <cstdint>

#include "audiofile/wave_format.h"

// How stored samples are scaled to floats. Edits read 16-bit samples over 32767 and 8-bit ones
// over 128 (so that writing them back is exact); the play window reads 16-bit over 32768; peaks
// and single samples read 8-bit over 127.
enum class TSampleScale { Edit, Stereo, Peak };

// Converts count interleaved samples of the format into floats.
void DecodeSamples(const uint8_t* raw, float* out, int64_t count, const WAVEFORMATEX& format,
                   TSampleScale scale);

// Converts count floats into samples of the format; an 8-bit or 16-bit sample read by
// DecodeSamples (Edit) is written back unchanged.
void EncodeSamples(const float* in, uint8_t* raw, int64_t count, const WAVEFORMATEX& format);

// dest := dest + other per sample, saturating for integer formats. A float sample that is not
// finite is taken as silence; answers how many were.
int64_t MixPCMBuffers(uint8_t* dest, const uint8_t* other, const WAVEFORMATEX& format, int64_t bytes);
