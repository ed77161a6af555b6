#pragma once

#include <cstddef>
#include <cstdint>

// A little-endian signed 24-bit sample.
inline int32_t ReadInt24(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
}

// Block conversions between integer PCM and floats, several samples per instruction. Each converts
// the longest prefix of n samples it can handle in whole groups and answers how many samples that
// was; the caller converts the rest one by one. Every result is bit-identical to the conversion
// through a double: integers of up to 24 bits are exact in a float, the scales are powers of two,
// and the processor rounds to nearest, ties to even, in both.
size_t VectorU8ToF32(const uint8_t* src, uint8_t* dst, size_t n);
size_t VectorS16ToF32(const uint8_t* src, uint8_t* dst, size_t n);
size_t VectorS24ToF32(const uint8_t* src, uint8_t* dst, size_t n);
size_t VectorF32ToU8(const uint8_t* src, uint8_t* dst, size_t n);
size_t VectorF32ToS16(const uint8_t* src, uint8_t* dst, size_t n);
size_t VectorF32ToS32(const uint8_t* src, uint8_t* dst, size_t n);
