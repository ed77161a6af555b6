#include "document/peak_extremes.h"

#include <cstring>
#include <limits>

#include "document/sample_codec.h"

namespace {

// 16 bytes of samples of type T, one instruction for each operation.
template <typename T> struct TLanesOf;
template <> struct TLanesOf<int16_t> { typedef int16_t type __attribute__((vector_size(16))); };
template <> struct TLanesOf<float> { typedef float type __attribute__((vector_size(16))); };

// The extremes of n interleaved frames of one or two channels of samples of type T (as bytes, any
// alignment), gathered in vectors of 16 bytes of lanes; in stereo the even lanes are the left
// channel. toFloat scales a sample, keeping order, so the extremes of the samples scale to the
// extremes of the scaled values. A NaN never replaces an extreme, as in TExtremes::Add.
template <typename T, typename ToFloat>
void LaneExtremes(const uint8_t* raw, int64_t n, int channels, ToFloat toFloat, TExtremes& left,
                  TExtremes& right) {
    using TLanes = typename TLanesOf<T>::type;
    constexpr int kLanes = 16 / sizeof(T);
    const int64_t count = n * channels;
    TLanes low0{}, high0{}, low1{}, high1{};
    int64_t i = 0;
    for (; i + 2 * kLanes <= count; i += 2 * kLanes) {
        TLanes a, b;
        std::memcpy(&a, raw + sizeof(T) * i, sizeof(a));
        std::memcpy(&b, raw + sizeof(T) * i + sizeof(a), sizeof(b));
        low0 = a < low0 ? a : low0;
        high0 = a > high0 ? a : high0;
        low1 = b < low1 ? b : low1;
        high1 = b > high1 ? b : high1;
    }
    low0 = low1 < low0 ? low1 : low0;
    high0 = high1 > high0 ? high1 : high0;
    left = right = TExtremes{};
    for (int j = 0; j < kLanes; ++j) {
        TExtremes& e = channels == 1 || j % 2 == 0 ? left : right;
        e.Add(toFloat(low0[j]));
        e.Add(toFloat(high0[j]));
    }
    for (; i < count; ++i) {
        T v;
        std::memcpy(&v, raw + sizeof(T) * i, sizeof(T));
        (i % channels == 0 ? left : right).Add(toFloat(v));
    }
}

// An infinite sample counts as the largest finite value of its sign: peaks stay finite, so a view
// can scale them and the cache, which refuses what is not finite, keeps them.
void KeepFinite(TExtremes& e) {
    constexpr float kLargest = std::numeric_limits<float>::max();
    e.min = std::max(e.min, -kLargest);
    e.max = std::min(e.max, kLargest);
}

} // namespace

void BlockExtremes(const uint8_t* raw, int64_t n, const WAVEFORMATEX& format, std::vector<float>& samples,
                   TExtremes& left, TExtremes& right) {
    const int channels = format.nChannels;
    if (format.wBitsPerSample == 16) {
        LaneExtremes<int16_t>(
            raw, n, channels, [](int16_t v) { return v / 32767.0f; }, left, right);
    } else if (IsFloat32(format)) {
        LaneExtremes<float>(
            raw, n, channels, [](float v) { return v; }, left, right);
    } else {
        samples.resize(std::max(samples.size(), static_cast<size_t>(n * channels)));
        DecodeSamples(raw, samples.data(), n * channels, format, TSampleScale::Peak);
        LaneExtremes<float>(
            reinterpret_cast<const uint8_t*>(samples.data()), n, channels, [](float v) { return v; }, left,
            right);
    }
    KeepFinite(left);
    KeepFinite(right);
}
