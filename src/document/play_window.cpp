/*
 * Picks the document frame at which a play window starts, and turns fractional document positions
 * into stereo samples read from that window. The window's start is subtracted from each position
 * before the spline is evaluated. Rendering takes frames in pairs where AVX2 is available and
 * singly elsewhere, and both ways use a zero-padded spline at the first two frames of a window.
 */
#include "document/play_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

int64_t PlaceWindow(double x, int64_t back, int64_t windowLength, int64_t length) {
    if (x < static_cast<double>(back)) {
        return 0;
    }
    const auto truncated = static_cast<int64_t>(x);
    if (x + static_cast<double>(windowLength) < static_cast<double>(length)) {
        return std::llround(x) - back;
    }
    if (truncated >= length) {
        return truncated;
    }
    // With length 10000, a window of 4096 and back 16, x = 9000 gives min(8984, 5904) = 5904, so
    // the window ends at 10000. A document shorter than the window makes the second term negative,
    // hence the floor of 0.
    return std::max<int64_t>(std::min(truncated - back, length - windowLength), 0);
}

int64_t PlaceWindowBackward(double x, int64_t ahead, int64_t windowLength) {
    return std::max<int64_t>(std::llround(x) + ahead - windowLength, 0);
}

TStereoValue StereoSplineAtStart(const float* window, TSplinePoint point) {
    float points[12] = {};
    // At frame 0 the window's frames 0 to 3 go to slots 2 to 5, at frame 1 its frames 0 to 4 go to
    // slots 1 to 5. From frame 3 on the destination would lie before the array, so the frame must
    // be below 2.
    std::copy(window, window + 2 * (point.Frame + 4), points + 2 * (2 - point.Frame));
    return StereoSplineOf(points, point.Fraction);
}

namespace {

void RenderOne(const float* window, double x, double amp, float* out) {
    const TStereoValue value = amp * StereoSpline(window, x);
    out[0] = static_cast<float>(value[0]);
    out[1] = static_cast<float>(value[1]);
}

#if defined(__x86_64__)

// Two frames at once in the four doubles of an AVX register: the same operations as StereoSpline,
// value for value (no multiply is fused with an add), so that either path gives the same sound.
[[gnu::target("avx2")]] void RenderStereoSplinesWide(const float* window, double origin,
                                                     const double* positions, int32_t count, double amp,
                                                     float* out) {
    int32_t i = 0;
    for (; i + 1 < count; i += 2) {
        const double xa = positions[i] - origin;
        const double xb = positions[i + 1] - origin;
        const TSplinePoint a(xa);
        const TSplinePoint b(xb);
        // The loads below begin two frames before the centre, which would be before the window
        // here, so both frames of the pair take the padded path.
        if (a.Frame < 2 || b.Frame < 2) {
            RenderOne(window, xa, amp, out + 2 * i);
            RenderOne(window, xb, amp, out + 2 * i + 2);
            continue;
        }
        // Two neighbouring points of one frame per load, converted from floats at once; each
        // point of both frames is then joined from the two halves.
        const float* pa = window + 2 * (a.Frame - 2);
        const float* pb = window + 2 * (b.Frame - 2);
        const __m256d a01 = _mm256_cvtps_pd(_mm_loadu_ps(pa));
        const __m256d a23 = _mm256_cvtps_pd(_mm_loadu_ps(pa + 4));
        const __m256d a45 = _mm256_cvtps_pd(_mm_loadu_ps(pa + 8));
        const __m256d b01 = _mm256_cvtps_pd(_mm_loadu_ps(pb));
        const __m256d b23 = _mm256_cvtps_pd(_mm_loadu_ps(pb + 4));
        const __m256d b45 = _mm256_cvtps_pd(_mm_loadu_ps(pb + 8));
        __m256d value;
        // Selector 0x20 joins the low halves of its two operands and 0x31 the high halves, so each
        // point is laid out as a left, a right, b left, b right, matching the order of the
        // fractions and of out.
        Interpolate6Points(value, __m256d{a.Fraction, a.Fraction, b.Fraction, b.Fraction},
                           _mm256_permute2f128_pd(a01, b01, 0x20), _mm256_permute2f128_pd(a01, b01, 0x31),
                           _mm256_permute2f128_pd(a23, b23, 0x20), _mm256_permute2f128_pd(a23, b23, 0x31),
                           _mm256_permute2f128_pd(a45, b45, 0x20), _mm256_permute2f128_pd(a45, b45, 0x31));
        _mm_storeu_ps(out + 2 * i, _mm256_cvtpd_ps(_mm256_set1_pd(amp) * value));
    }
    if (i < count) {
        RenderOne(window, positions[i] - origin, amp, out + 2 * i);
    }
}

bool HasWideVectors() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

// Tested once during static initialization. A render called before that sees false and takes the
// single-frame path, with the same values.
const bool kWideVectors = HasWideVectors();

#endif

} // namespace

void RenderStereoSplines(const float* window, int64_t start, const double* positions, int32_t count,
                         double amp, float* out) {
    const auto origin = static_cast<double>(start);
#if defined(__x86_64__)
    if (kWideVectors) {
        RenderStereoSplinesWide(window, origin, positions, count, amp, out);
        return;
    }
#endif
    for (int32_t i = 0; i < count; ++i) {
        RenderOne(window, positions[i] - origin, amp, out + 2 * i);
    }
}
