#pragma once

#include <cstddef>
#include <cstdint>

#include "audiofile/wave_format.h"

// Single-sample converters between floating point and integer PCM. Values are clamped to the
// integer range before they are rounded to nearest, ties to even; a NaN gives 0 in 32 bits, and 0
// in the low bits that the smaller sizes keep.
int32_t FloatToInt18(float x);
int32_t FloatToInt20(float x);
int32_t FloatToInt24(float x);
int32_t FloatToInt32(float x);
int32_t DoubleToInt32(double x);
// A three-byte little-endian sample scaled to +-1.
float Int24ToFloat(const uint8_t* bytes);

// Converts interleaved samples from one sample format to another and answers the bytes written
// to destination. 8-bit samples are read as (b - 128) / 128 and written as
// clamp(Round(x * 128) + 128, 0, 255), so 8-bit data survive a round trip through any other size.
// A float NaN becomes 0 in every integer size; an infinity is clamped as any value out of range.
// Bit sizes other than 8, 16, 24 and 32 convert nothing and answer 0.
size_t ConvertBits(const void* source, void* destination, const WAVEFORMATEX& sourceFormat,
                   const WAVEFORMATEX& destinationFormat, size_t byteCount);

// Doubles every sample into scratch (which must hold 2 x byteCount) and copies the result back
// into buffer, which must hold 2 x byteCount as well.
void MonoToStereo(void* buffer, void* scratch, int bits, int tag, size_t byteCount);
// Averages the two channels of every frame in place; the result fills the first half of buffer.
void StereoToMono(void* buffer, int bits, int tag, size_t byteCount);
