#pragma once

#include <cstdint>

class TDitherNoise;

// How the output devices turn the engine's float values (-1..+1) into device samples.
struct TSampleConversion {
    int32_t Bits = 16; // 8 (unsigned), 16 (signed) or 32 (IEEE float)
    bool Quantize = false;
    bool Dither = false;
    float DitherScale = 1.0f;
};

int32_t DeviceBytesPerSample(int32_t bits);

// Converts count interleaved stereo values into samples at out (count × bytes per sample).
// 16 bits: round(value × 32768 + d) clamped, where d is the dither (0 without), drawn from the
// device's noise at the conversion's scale, once per stereo pair when quantizing and once per
// value otherwise; 8 bits: round(value × 128) clamped to -128..127, plus 128; 32 bits: the values
// as floats. Rounding is to nearest, ties to even.
void ConvertToDeviceSamples(const float* values, int32_t count, const TSampleConversion& conversion,
                            TDitherNoise& noise, uint8_t* out);

// The value of silence in a sample of the width (128 for 8 bits, else 0), as bytes.
uint8_t SilenceByte(int32_t bits);
