/*
 * Captures audio from an ALSA device and passes it to the driver's destinations in chunks of fixed
 * size. Start derives the chunk, the latency threshold and the buffer from the list's format,
 * opens the device and starts polling. Poll then reads while more than the threshold is waiting,
 * and keeps a partly read chunk for the next poll. Stop undoes all of this, and also cleans up
 * after a Start that failed halfway.
 */
#include "engine/ds_in_device.h"

#include "base/message_boxes.h"
#include "engine/ds_devices.h"
#include "engine/ds_errors.h"
#include "engine/sp_driver.h"

#include <algorithm>
#include <cerrno>

TDSoundInDevice::~TDSoundInDevice() {
    TDSoundInDevice::Stop();
}

void TDSoundInDevice::Start() {
    if (Started)
        Stop();
    if (!Active)
        return;
    const WAVEFORMATEX& format = fList->Format;
    const auto rate = static_cast<int32_t>(format.nSamplesPerSec);
    fList->SetSampleRate(rate, -1);
    fSamplesPerMs = std::max(1, rate / 1000);
    // Any width other than 8 is captured as 16 bits, so BytesPerSample is 1 or 2.
    const int32_t bits = format.wBitsPerSample == 8 ? 8 : 16;
    const auto channels = static_cast<int32_t>(std::max<uint16_t>(1, format.nChannels));
    BytesPerSample = bits / 8;
    fBlockAlign = channels * BytesPerSample;
    // Whole frames per chunk.
    const int32_t chunkSamples = std::max(channels, fList->BufferLength / channels * channels);
    // With stereo, 16 bits and a BufferLength of 1025, the division drops the odd sample: 1024
    // samples, 2048 bytes. With two latency buffers the threshold starts at 4096 bytes.
    ChunkBytes = chunkSamples * BytesPerSample;
    const int64_t ringSamples = static_cast<int64_t>(chunkSamples) * std::max(2, fList->BufferCount);
    Threshold = static_cast<int64_t>(ChunkBytes) * fList->LatencyBuffers;
    // 100 ms of stereo, and never less than one chunk, whatever the chunk length.
    TemporaryBytes = std::max<std::size_t>(static_cast<std::size_t>(100 * 2 * fSamplesPerMs * BytesPerSample),
                                           static_cast<std::size_t>(ChunkBytes));
    fTemporary.assign(TemporaryBytes, 0);
    fFilledBytes = 0;

    std::string operation;
    const int error = fPcm.Open({PcmName(), true, bits == 8 ? AlsaSampleFormat::U8 : AlsaSampleFormat::S16,
                                 static_cast<uint32_t>(channels), static_cast<uint32_t>(rate),
                                 static_cast<uint32_t>(ringSamples / channels)},
                                operation);
    // Open names the failing call in operation, so the report can say which step went wrong; only
    // a failure to open the device gets the second box.
    if (error < 0) {
        ReportDirectSoundError(operation, error);
        if (operation == "snd_pcm_open")
            ShowError("Could not create DirectSound Capture buffer.");
        Stop();
        return;
    }
    // The device must hold the latency and one chunk more, or no chunk would ever be handed on.
    Threshold =
        std::min<int64_t>(Threshold, static_cast<int64_t>(fPcm.BufferFrames()) * fBlockAlign - ChunkBytes);
    if (const int started = fPcm.Start(); started < 0)
        ReportDirectSoundError("snd_pcm_start", started);
    ArmFailureReport();
    // Set before the polling starts, like the geometry and the buffer above, since Poll may run at
    // once.
    Running.store(true, std::memory_order_release);
    StartPolling();
    Started = true;
}

void TDSoundInDevice::Stop() {
    Running.store(false, std::memory_order_release);
    // Polling ends before the device is closed and the buffer released, because Poll uses both.
    StopPolling();
    fPcm.Drop();
    fPcm.Close();
    fTemporary = {};
    Started = false;
}

// Only an overrun (EPIPE) or a suspend (ESTRPIPE) is recovered; another error goes to Fail.
// Capture is started again explicitly, and a negative result of either step counts as a failed
// recovery.
bool TDSoundInDevice::Recover(const char* operation, int64_t error) {
    if (error != -EPIPE && error != -ESTRPIPE) {
        Fail(operation, static_cast<int>(error));
        return false;
    }
    int result = fPcm.Recover(static_cast<int>(error));
    if (result >= 0)
        result = fPcm.Start();
    if (result < 0) {
        Fail("snd_pcm_recover", result);
        return false;
    }
    Recoveries.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void TDSoundInDevice::Poll() {
    const int64_t available = fPcm.Available();
    if (available < 0) {
        Recover("snd_pcm_avail_update", available);
        return;
    }
    // With 5200 bytes waiting, a threshold of 4096 and chunks of 2048, one chunk is read; the 3152
    // left are below the threshold and stay in the device as latency.
    for (int64_t pending = available * fBlockAlign; pending > Threshold; pending -= ChunkBytes) {
        // A short read continues where the last one ended: after 1200 of 2048 bytes at 4 bytes per
        // frame, the next call asks for the missing 212 frames.
        const int64_t read = fPcm.Read(&fTemporary[static_cast<std::size_t>(fFilledBytes)],
                                       static_cast<uint32_t>((ChunkBytes - fFilledBytes) / fBlockAlign));
        if (read < 0) {
            Recover("snd_pcm_readi", read);
            return;
        }
        fFilledBytes += static_cast<int32_t>(read) * fBlockAlign;
        if (fFilledBytes < ChunkBytes)
            return;
        fFilledBytes = 0;
        // The block points into fTemporary, which the next read overwrites from its beginning, so
        // its data holds only during the call.
        TSPAudioBlock block{fTemporary.data(), ChunkBytes / BytesPerSample, ChunkBytes, &fList->Format,
                            PublishedIndex};
        fList->Driver->CallDestinations(block);
    }
}
