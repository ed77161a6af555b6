/*
 * Mixes the enabled sources into one output stream and feeds the meters. A request arrives in
 * CallEntries through the list's CallAll, with fLock already held. CallEntries asks fPeriods
 * whether a new period has to be mixed, lets Mix sum the sources through fWorkBuffer, and copies
 * the result to the device's buffer. Mix ends in Measure, which applies the master volume and
 * stores both levels. SetBufferSize has to run before the first request, because Mix produces
 * silence while the work buffer is too small.
 */
#include "engine/audio_callbacks.h"

#include "base/master_factors.h"
#include "platform/rounding.h"

#include <algorithm>
#include <cmath>

std::atomic<float> gEngineLevelLeft{0.0f};
std::atomic<float> gEngineLevelRight{0.0f};

int32_t AmplitudeToMeterLevel(int64_t x) {
    if (x <= 0)
        return 0;
    return RoundToInt(200.0 * std::log10(2.0 * static_cast<double>(x)));
}

void ClearEngineLevels() {
    gEngineLevelLeft.store(0.0f, std::memory_order_relaxed);
    gEngineLevelRight.store(0.0f, std::memory_order_relaxed);
}

void TSPAudioCallbacks::SetBufferSize(int32_t count) {
    std::lock_guard lock(fLock);
    // A negative count is taken as 0, which leaves an empty buffer, and Mix then calls no source.
    fWorkBuffer.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0f);
    fWorkBuffer.shrink_to_fit();
}

// Enable and disable calls must be paired: Mix plays an entry at a count of exactly 0, so an
// enable without an earlier disable leaves -1 and mutes it.
void TSPAudioCallbacks::EnableClient(int32_t clientId) {
    std::lock_guard lock(fLock);
    for (TSPCallbackdata& entry : fEntries)
        if (entry.ClientId == clientId)
            --entry.DisableCount;
}

void TSPAudioSources::ResetPeriods() {
    std::lock_guard lock(fLock);
    fPeriods.Reset();
}

void TSPAudioSources::CallEntries(void* argument) {
    TSPAudioBlock& request = *static_cast<TSPAudioBlock*>(argument);
    float* output = static_cast<float*>(request.Data);
    const int32_t n = request.Count;
    const int32_t m = request.Size;
    const int32_t total = n * m;
    bool mix = true;
    float* period = fPeriods.Next(request.DeviceIndex, total, mix);
    if (!period)
        period = output;
    if (mix)
        Mix(period, n, m, request.Format);
    // A period that was mixed earlier is already scaled and measured, so it is copied as it stands
    // and the gain is not applied twice.
    if (period != output)
        std::copy_n(period, total, output);
}

void TSPAudioSources::Mix(float* output, int32_t n, int32_t m, const WAVEFORMATEX* format) {
    const int32_t total = n * m;
    if (total > 0)
        std::fill_n(output, total, 0.0f);
    // A driver asking for more than the work buffer holds gets silence rather than an overrun.
    const bool fits = n > 0 && std::size_t(2) * n <= fWorkBuffer.size();
    for (const TSPCallbackdata& entry : fEntries) {
        if (entry.DisableCount != 0 || !fits)
            continue;
        for (int32_t j = 0; j < m; ++j) {
            std::fill_n(fWorkBuffer.data(), 2 * n, 0.0f);
            // A source gets room for 2 * n floats, but the first n go into the mix: n = 512 offers
            // 1024 floats (4096 bytes) and adds 512.
            TSPAudioBlock block{fWorkBuffer.data(), n, 8 * n, format, 0};
            entry.Callback({entry.UserData, &block});
            float* target = output + std::size_t(j) * n;
            for (int32_t i = 0; i < n; ++i)
                target[i] += fWorkBuffer[i];
        }
    }
    Measure(output, total);
}

void TSPAudioSources::Measure(float* output, int32_t total) {
    if (total <= 0) {
        // An empty request halves the levels, so repeated ones let the meters fall, e.g. 800, 400,
        // 200.
        gEngineLevelLeft.store(gEngineLevelLeft.load(std::memory_order_relaxed) * 0.5f,
                               std::memory_order_relaxed);
        gEngineLevelRight.store(gEngineLevelRight.load(std::memory_order_relaxed) * 0.5f,
                                std::memory_order_relaxed);
        return;
    }
    const float gain = gMasterVolume.load(std::memory_order_relaxed);
    double sums[2] = {0.0, 0.0};
    for (int32_t i = 0; i < total; ++i) {
        output[i] *= gain;
        const double square = static_cast<double>(output[i]) * output[i];
        // An overflowing square is left out rather than poisoning the meter.
        if (std::isfinite(square))
            sums[i & 1] += square;
    }
    // Scaling by 65536 keeps the fraction of the rms in the integer argument: an rms of 0.5
    // becomes 32768, which gives level 963.
    const auto level = [total](double sum) {
        const double rms = std::sqrt(sum / total);
        return static_cast<float>(AmplitudeToMeterLevel(std::llrint(rms * 65536.0)));
    };
    gEngineLevelLeft.store(level(sums[0]), std::memory_order_relaxed);
    gEngineLevelRight.store(level(sums[1]), std::memory_order_relaxed);
}
