#pragma once

#include "engine/dither_noise.h"
#include "engine/ds_device.h"
#include "engine/ds_sample_convert.h"

#include <cstdint>
#include <vector>

// An output device. ALSA has no play cursor to poll; the device's fill level stands for it: what
// the device played since the last poll is how much its fill fell. The device is primed with a
// lead of silence (latency buffers × chunk), every poll asks the engine for as many one-millisecond
// blocks as were played, converts them into a ring of device samples and writes whole chunks of
// that ring to the device, so the lead stays constant. After an xrun (the polling thread stalled
// for longer than the lead) or a suspend, the device is recovered and primed with its lead afresh;
// what was waiting is dropped rather than played late.
class TDSoundOutDevice : public TDSoundDevice {
public:
    using TDSoundDevice::TDSoundDevice;
    ~TDSoundOutDevice() override;

    void Start() override;
    void Stop() override;
    void Poll() override;

    // The geometry of the last start.
    int32_t BytesPerSample = 2;
    int64_t RingSize = 0;     // samples
    int32_t ChunkSamples = 0; // samples per write
    int64_t LeadFrames = 0;
    int64_t DeviceBufferFrames = 0;

private:
    bool Prime();
    // After a failed device call: recovers and primes again (true), or fails.
    bool Recover(const char* operation, int64_t error);
    bool WriteChunks();
    // Differs from device to device and from run to run.
    uint64_t DitherSeed() const;

    TSampleConversion fConversion;
    // The device's own dither, drawn on its polling thread.
    TDitherNoise fDither{DitherSeed()};
    std::vector<float> fWork;
    std::vector<uint8_t> fStaging;
    std::vector<uint8_t> fRing;
    std::vector<uint8_t> fSilence;
    int64_t fPending = 0;  // samples played but not yet asked for
    int64_t fProduced = 0; // samples in the ring not yet written
    int64_t fReadIndex = 0;
    int64_t fWriteIndex = 0;
    int64_t fLastFill = 0; // frames in the device after the last write
};
