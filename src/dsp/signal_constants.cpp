/*
 * Builds the shared constant and noise buffers and publishes them through the global pointers. A
 * table ties each global to the memory that owns its data, so creation and release both work
 * through it. The constants are filled first, then the tiny noise, and last the white noise,
 * decoded from stored bytes or drawn at random. Creation must come before the first reader and
 * release after the last.
 */
#include "dsp/signal_constants.h"

#include "platform/embedded_resources.h"
#include "platform/random.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

const double* ZeroSignal = nullptr;
const double* OneSignal = nullptr;
const double* HalfSignal = nullptr;
const double* ThreeSignal = nullptr;
const double* Signal48 = nullptr;
const double* Signal100 = nullptr;
const double* DenormalNoise = nullptr;
const double* WhiteNoiseSignal = nullptr;

namespace {

struct SignalBuffer {
    const double*& global;
    std::unique_ptr<double[]> memory;
};

// CreateSignalConstantsFrom picks its buffers by position, so the order here must match the
// indices there.
SignalBuffer gBuffers[] = {{ZeroSignal, {}}, {OneSignal, {}}, {HalfSignal, {}},    {ThreeSignal, {}},
                           {Signal48, {}},   {Signal100, {}}, {DenormalNoise, {}}, {WhiteNoiseSignal, {}}};

double* Allocate(SignalBuffer& buffer, double value) {
    // Creating again releases the earlier memory, so a pointer copied from the global before that
    // must be fetched anew.
    buffer.memory = std::make_unique<double[]>(SignalLength);
    std::fill_n(buffer.memory.get(), SignalLength, value);
    buffer.global = buffer.memory.get();
    return buffer.memory.get();
}

float LittleEndianFloat(const std::byte* p) {
    uint32_t bits = 0;
    // Starting at the last byte puts p[3] in the top bits, whatever the byte order of the host.
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | std::to_integer<uint32_t>(p[i]);
    return std::bit_cast<float>(bits);
}

} // namespace

void CreateSignalConstantsFrom(std::span<const std::byte> storedNoise) {
    Allocate(gBuffers[0], 0.0);
    Allocate(gBuffers[1], 1.0);
    Allocate(gBuffers[2], 0.5);
    Allocate(gBuffers[3], 3.0);
    Allocate(gBuffers[4], 48.0);
    Allocate(gBuffers[5], 100.0);
    double* denormal = Allocate(gBuffers[6], 0.0);
    double* white = Allocate(gBuffers[7], 0.0);

    for (int32_t i = 0; i < SignalLength; ++i)
        denormal[i] = (RandomDouble() - 0.5) * 1e-16;

    if (storedNoise.size() >= static_cast<size_t>(SignalLength) * 4) {
        for (int32_t i = 0; i < SignalLength; ++i)
            white[i] = LittleEndianFloat(storedNoise.data() + 4 * i);
        return;
    }
    // Without stored noise the tiny noise is written a second time: it takes the sign of the white
    // sample and a magnitude from 0.5e-20 to 1e-20, so it is never 0.
    for (int32_t i = 0; i < SignalLength; ++i) {
        const double w = RandomDouble() * 2.0 - 1.0;
        white[i] = w;
        const double magnitude = (std::abs(w) * 0.5 + 0.5) * 1e-20;
        denormal[i] = w < 0 ? -magnitude : magnitude;
    }
}

void CreateSignalConstants() {
    CreateSignalConstantsFrom(FindEmbeddedResource("XWAVE_NOISE"));
}

void FreeSignalConstants() {
    for (SignalBuffer& buffer : gBuffers) {
        buffer.global = nullptr;
        buffer.memory.reset();
    }
}
