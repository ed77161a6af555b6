/*
 * Converts the engine's float values to the device's sample width: 8-bit unsigned, 16-bit signed
 * or unchanged float. Dither touches the 16-bit path alone, and widths other than 8 and 32 take
 * that path too.
 */
#include "engine/ds_sample_convert.h"

#include "engine/dither_noise.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// With dither off nothing is drawn, so the noise generator does not advance.
float DitherValue(const TSampleConversion& conversion, TDitherNoise& noise) {
    return conversion.Dither ? noise.Next() : 0.0f;
}

// The clamp comes before the narrowing cast: 1.0 scales to 32768, which would not fit in 16 bits,
// and becomes 32767.
int16_t To16(float value, float dither) {
    const long sample = std::lrint(static_cast<double>(value) * 32768.0 + dither);
    return static_cast<int16_t>(std::clamp(sample, -32768L, 32767L));
}

} // namespace

int32_t DeviceBytesPerSample(int32_t bits) {
    return bits == 8 ? 1 : bits == 32 ? 4 : 2;
}

uint8_t SilenceByte(int32_t bits) {
    return bits == 8 ? 128 : 0;
}

void ConvertToDeviceSamples(const float* values, int32_t count, const TSampleConversion& conversion,
                            TDitherNoise& noise, uint8_t* out) {
    switch (DeviceBytesPerSample(conversion.Bits)) {
    case 1:
        // Clamping before the offset keeps the result within a byte: 0.5 gives 64 and then 192,
        // 1.0 gives 127 and then 255, and -1.0 gives 0.
        for (int32_t i = 0; i < count; ++i)
            out[i] = static_cast<uint8_t>(
                std::clamp(std::lrint(static_cast<double>(values[i]) * 128.0), -128L, 127L) + 128);
        break;
    case 4:
        std::memcpy(out, values, static_cast<std::size_t>(count) * sizeof(float));
        break;
    default: {
        // The scale is set on each call because the generator is the caller's and outlives the
        // call.
        noise.SetScale(conversion.DitherScale);
        auto* samples = reinterpret_cast<int16_t*>(out);
        if (conversion.Quantize) {
            for (int32_t i = 0; i + 1 < count; i += 2) {
                const float dither = DitherValue(conversion, noise);
                samples[i] = To16(values[i], dither);
                samples[i + 1] = To16(values[i + 1], dither);
            }
        } else {
            for (int32_t i = 0; i < count; ++i)
                samples[i] = To16(values[i], DitherValue(conversion, noise));
        }
    }
    }
}
