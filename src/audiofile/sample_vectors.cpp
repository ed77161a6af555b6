/*
 * Converts samples in whole groups with SSE2 and answers how many it did, which is where the
 * caller's own loop goes on. Integer sources are widened to 32 bits, turned into floats and
 * scaled; float sources are scaled, brought into range, rounded and, for the smaller sizes, packed
 * down. Built without SSE2, the functions answer 0 and leave every sample to the caller.
 */
#include "audiofile/sample_vectors.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace {

// The unaligned forms of load and store are used throughout, as sample data may start at any
// address.
inline __m128 LoadFloats(const uint8_t* p) {
    return _mm_loadu_ps(reinterpret_cast<const float*>(p));
}

inline void StoreFloats(uint8_t* p, __m128 v) {
    _mm_storeu_ps(reinterpret_cast<float*>(p), v);
}

inline __m128i LoadInts(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void StoreInts(uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Eight 16-bit lanes widened to two vectors of four 32-bit lanes, sign kept.
inline void Widen16(__m128i v, __m128i& low, __m128i& high) {
    // Unpacking a vector with itself puts each lane in the upper half of a 32-bit lane too, and
    // the arithmetic shift brings it down with its sign: 0xFFFE becomes 0xFFFEFFFE, then -2.
    low = _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
    high = _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16);
}

// Four floats scaled by a power of two (exact in float, or infinite), clamped to [low, high] and
// rounded. A NaN gives 0.
inline __m128i ScaleClampRound(__m128 x, __m128 scale, __m128 low, __m128 high) {
    const __m128 y = _mm_mul_ps(x, scale);
    // The operand order matters: the maximum answers its second operand when the first is a NaN,
    // so a NaN leaves here as low, and the mask below, taken from y itself, clears it to 0.
    const __m128i r = _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(y, low), high));
    return _mm_and_si128(r, _mm_castps_si128(_mm_cmpord_ps(y, y)));
}

} // namespace

size_t VectorU8ToF32(const uint8_t* src, uint8_t* dst, size_t n) {
    const __m128 scale = _mm_set1_ps(1.0f / 128);
    const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi16(128);
    size_t i = 0;
    // Only full groups are taken: of 37 samples, 32 are converted and 5 left.
    for (; i + 16 <= n; i += 16) {
        const __m128i v = LoadInts(src + i);
        // Bytes are widened with zeros, as they are unsigned, and only then lose their offset: 0
        // becomes -128 and 255 becomes 127.
        const __m128i halves[2] = {_mm_sub_epi16(_mm_unpacklo_epi8(v, zero), bias),
                                   _mm_sub_epi16(_mm_unpackhi_epi8(v, zero), bias)};
        for (int h = 0; h < 2; ++h) {
            __m128i low, high;
            Widen16(halves[h], low, high);
            // Each half holds 8 samples and each store 4, at 4 bytes a float, so h moves the
            // target by 32 bytes and high lies 16 behind low.
            StoreFloats(dst + 4 * (i + 8 * h), _mm_mul_ps(_mm_cvtepi32_ps(low), scale));
            StoreFloats(dst + 4 * (i + 8 * h + 4), _mm_mul_ps(_mm_cvtepi32_ps(high), scale));
        }
    }
    return i;
}

size_t VectorS16ToF32(const uint8_t* src, uint8_t* dst, size_t n) {
    const __m128 scale = _mm_set1_ps(1.0f / 32768);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m128i low, high;
        Widen16(LoadInts(src + 2 * i), low, high);
        StoreFloats(dst + 4 * i, _mm_mul_ps(_mm_cvtepi32_ps(low), scale));
        StoreFloats(dst + 4 * i + 16, _mm_mul_ps(_mm_cvtepi32_ps(high), scale));
    }
    return i;
}

size_t VectorS24ToF32(const uint8_t* src, uint8_t* dst, size_t n) {
    const __m128 scale = _mm_set1_ps(1.0f / 8388608);
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint8_t* p = src + 3 * i;
        // The arguments run from the highest lane to the lowest, so the last sample is named
        // first. Reading byte by byte touches just the group's 12 bytes, never any past them.
        const __m128i v = _mm_set_epi32(ReadInt24(p + 9), ReadInt24(p + 6), ReadInt24(p + 3), ReadInt24(p));
        StoreFloats(dst + 4 * i, _mm_mul_ps(_mm_cvtepi32_ps(v), scale));
    }
    return i;
}

size_t VectorF32ToU8(const uint8_t* src, uint8_t* dst, size_t n) {
    const __m128 scale = _mm_set1_ps(128.0f), low = _mm_set1_ps(-128.0f), high = _mm_set1_ps(127.0f);
    const __m128i bias = _mm_set1_epi16(128);
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i r[4];
        for (int q = 0; q < 4; ++q)
            r[q] = ScaleClampRound(LoadFloats(src + 4 * (i + 4 * q)), scale, low, high);
        // Neither packing step saturates, as the values already lie within -128 to 127 and the
        // offset moves them to 0 to 255. A NaN arrives as 0 and is stored as 128.
        const __m128i a = _mm_add_epi16(_mm_packs_epi32(r[0], r[1]), bias);
        const __m128i b = _mm_add_epi16(_mm_packs_epi32(r[2], r[3]), bias);
        StoreInts(dst + i, _mm_packus_epi16(a, b));
    }
    return i;
}

size_t VectorF32ToS16(const uint8_t* src, uint8_t* dst, size_t n) {
    const __m128 scale = _mm_set1_ps(32768.0f), low = _mm_set1_ps(-32768.0f), high = _mm_set1_ps(32767.0f);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i a = ScaleClampRound(LoadFloats(src + 4 * i), scale, low, high);
        const __m128i b = ScaleClampRound(LoadFloats(src + 4 * i + 16), scale, low, high);
        StoreInts(dst + 2 * i, _mm_packs_epi32(a, b));
    }
    return i;
}

// Whatever lies out of the 32-bit range converts to the lowest integer, right for the values at or
// below -2^31; those at or over 2^31 (the first float past the range) are flipped to the highest,
// and a NaN, which converts the same, is cleared by the mask of ordered values.
size_t VectorF32ToS32(const uint8_t* src, uint8_t* dst, size_t n) {
    const __m128 scale = _mm_set1_ps(2147483648.0f);
    const size_t whole = n / 4 * 4;
    for (size_t i = 0; i < whole; i += 4) {
        const __m128 y = _mm_mul_ps(LoadFloats(src + 4 * i), scale);
        // No clamp as in ScaleClampRound is possible, since 2,147,483,647 has no exact float.
        // Instead 1.0 scales to 2^31, converts to 0x80000000 and is flipped to 0x7FFFFFFF, while
        // -1.0 converts to 0x80000000 and stays.
        const __m128i over = _mm_castps_si128(_mm_cmpge_ps(y, scale));
        const __m128i ordered = _mm_castps_si128(_mm_cmpord_ps(y, y));
        StoreInts(dst + 4 * i, _mm_and_si128(_mm_xor_si128(_mm_cvtps_epi32(y), over), ordered));
    }
    return whole;
}

#else

size_t VectorU8ToF32(const uint8_t*, uint8_t*, size_t) {
    return 0;
}
size_t VectorS16ToF32(const uint8_t*, uint8_t*, size_t) {
    return 0;
}
size_t VectorS24ToF32(const uint8_t*, uint8_t*, size_t) {
    return 0;
}
size_t VectorF32ToU8(const uint8_t*, uint8_t*, size_t) {
    return 0;
}
size_t VectorF32ToS16(const uint8_t*, uint8_t*, size_t) {
    return 0;
}
size_t VectorF32ToS32(const uint8_t*, uint8_t*, size_t) {
    return 0;
}

#endif
