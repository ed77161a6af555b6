#pragma once

#include "engine/callback_list.h"
#include "engine/mix_periods.h"

#include <atomic>
#include <cstdint>
#include <vector>

// The output meter levels in meter units (tenths of a decibel), written by the mixer on the audio
// thread and read by the main frame's meter.
extern std::atomic<float> gEngineLevelLeft;
extern std::atomic<float> gEngineLevelRight;

// 0 for x <= 0, else round(200 * log10(2x)).
int32_t AmplitudeToMeterLevel(int64_t x);

// Sets both meter levels to 0.
void ClearEngineLevels();

// A callback list whose argument is an audio block.
class TSPAudioCallbacks : public TSPCallbackList {
public:
    // The work buffer of count floats (any previous one is freed). Window thread, before blocks run.
    void SetBufferSize(int32_t count);
    // Undoes one DisableClient.
    void EnableClient(int32_t clientId);

protected:
    std::vector<float> fWorkBuffer;
};

// The input consumers: every input block goes to every entry, whatever its disable count.
class TSPAudioDestinations : public TSPAudioCallbacks {};

// The output producers, which are also the output mixer: an output request is the sum of every
// enabled source, scaled by the master volume and measured for the meters. The mixer allocates
// nothing per request.
class TSPAudioSources : public TSPAudioCallbacks {
public:
    // Output devices start afresh: the next request of each mixes a new period.
    void ResetPeriods();

protected:
    void CallEntries(void* argument) override;

private:
    void Mix(float* output, int32_t valuesPerBlock, int32_t blockCount, const WAVEFORMATEX* format);
    void Measure(float* output, int32_t total);

    TSPMixPeriods fPeriods;
};
