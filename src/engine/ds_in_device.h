#pragma once

#include "engine/ds_device.h"

#include <cstdint>
#include <vector>

// A capture device: every poll hands the engine's input consumers one chunk (buffer length
// samples of device samples) after another for as long as more than the latency (latency
// buffers × chunk) is waiting in the device. An overrun is recovered and capture goes on.
class TDSoundInDevice : public TDSoundDevice {
public:
    using TDSoundDevice::TDSoundDevice;
    ~TDSoundInDevice() override;

    void Start() override;
    void Stop() override;
    void Poll() override;

    // The geometry of the last start.
    int32_t BytesPerSample = 2;
    int32_t ChunkBytes = 0;
    int64_t Threshold = 0; // bytes
    std::size_t TemporaryBytes = 0;

private:
    bool Recover(const char* operation, int64_t error);

    std::vector<uint8_t> fTemporary;
    int32_t fFilledBytes = 0; // of the chunk being read
    int32_t fBlockAlign = 4;
};
