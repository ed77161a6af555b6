/*
 * Plays the engine's stereo mix through ALSA, paced by how far the device's fill falls between
 * polls. Start fixes the geometry and the conversion, opens the device and primes it with silence
 * before polling begins. In Poll, played samples become fPending; whole blocks of that demand are
 * mixed into fWork, converted in fStaging and copied to fRing, where they count as fProduced until
 * WriteChunks delivers them. Indexes and counters are in samples, while fills and device calls are
 * in frames, hence the factors of kChannels. A recovery resets all counters together.
 */
#include "engine/ds_out_device.h"

#include "engine/ds_devices.h"
#include "engine/ds_errors.h"
#include "engine/sound_engine.h"
#include "engine/sp_driver.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

constexpr int32_t kChannels = 2; // the engine mixes stereo
constexpr int64_t kSilenceFrames = 1024;

AlsaSampleFormat FormatOfBits(int32_t bits) {
    return bits == 8 ? AlsaSampleFormat::U8 : bits == 32 ? AlsaSampleFormat::Float32 : AlsaSampleFormat::S16;
}

} // namespace

// Mixes the clock with the object's address, so that devices created at the same tick still get
// different seeds.
uint64_t TDSoundOutDevice::DitherSeed() const {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<uint64_t>(now) ^ reinterpret_cast<uintptr_t>(this);
}

TDSoundOutDevice::~TDSoundOutDevice() {
    TDSoundOutDevice::Stop();
}

void TDSoundOutDevice::Start() {
    if (Started)
        Stop();
    if (!Active)
        return;
    const WAVEFORMATEX& format = fList->Format;
    const auto rate = static_cast<int32_t>(format.nSamplesPerSec);
    fList->SetSampleRate(rate, -1);
    fSamplesPerMs = std::max(1, rate / 1000);
    // Only 8 and 32 are kept; another width plays as 16 bits, matching the fallback in
    // FormatOfBits.
    const int32_t bits =
        format.wBitsPerSample == 8 || format.wBitsPerSample == 32 ? format.wBitsPerSample : 16;
    BytesPerSample = DeviceBytesPerSample(bits);
    ChunkSamples = std::max(2, fList->BufferLength);
    RingSize = static_cast<int64_t>(ChunkSamples) * std::max(4, fList->BufferCount);
    // A block is one millisecond in whole frames: at 44100 Hz fSamplesPerMs is 44, which makes 88
    // values.
    const auto valuesPerBlock = static_cast<std::size_t>(kChannels * fSamplesPerMs);
    fRing.assign(static_cast<std::size_t>(RingSize) * BytesPerSample, 0);
    fWork.assign(valuesPerBlock, 0.0f);
    fStaging.assign(valuesPerBlock * static_cast<std::size_t>(BytesPerSample), 0);
    fSilence.assign(static_cast<std::size_t>(kSilenceFrames * kChannels * BytesPerSample), SilenceByte(bits));

    // The settings are copied here and read from this copy on the polling thread, so a change of
    // them reaches the device at its next start. Without an engine, plain conversion is used.
    fConversion = {bits, false, false, 1.0f};
    if (const TSPSoundEngine* engine = fList->Driver->Engine)
        fConversion = {bits, engine->Settings().QuantizeData, engine->Settings().DitherData,
                       engine->DitherScale()};

    std::string operation;
    const int error = fPcm.Open({PcmName(), false, FormatOfBits(bits), kChannels, static_cast<uint32_t>(rate),
                                 static_cast<uint32_t>(RingSize / kChannels)},
                                operation);
    if (error < 0) {
        if (operation == "snd_pcm_open")
            fList->Driver->ReportOutputFailure("DirectSoundCreate failed during initialization of " +
                                                   (Entry ? GetName() : std::string("Default Device")) + ".",
                                               TCustomSPDriver::TFailureBox::Info);
        else
            fList->Driver->ReportOutputFailure(DirectSoundErrorMessage(operation, error));
        Stop();
        return;
    }
    DeviceBufferFrames = fPcm.BufferFrames();
    // The lead leaves room for one more block in the device, whatever buffer it gave.
    const int64_t lead = static_cast<int64_t>(fList->LatencyBuffers) * ChunkSamples / kChannels;
    // With four latency buffers of 1024 samples the lead is 2048 frames. If the device holds just
    // 2048 and a block is 48 frames, it is cut to 2000.
    LeadFrames = std::clamp<int64_t>(lead, 0, std::max<int64_t>(0, DeviceBufferFrames - fSamplesPerMs));
    fPending = fProduced = fReadIndex = fWriteIndex = 0;
    ArmFailureReport();
    if (!Prime()) {
        Stop();
        return;
    }
    Running.store(true, std::memory_order_release);
    StartPolling();
    Started = true;
}

void TDSoundOutDevice::Stop() {
    Running.store(false, std::memory_order_release);
    // The polling thread is joined before anything it uses goes.
    StopPolling();
    fPcm.Drop();
    fPcm.Close();
    fRing = {};
    fWork = {};
    fStaging = {};
    fSilence = {};
    Started = false;
}

// Silence goes out in pieces of at most kSilenceFrames: a lead of 2500 frames takes writes of
// 1024, 1024 and 452 if each is accepted whole. A device that takes nothing more ends the loop
// with a shorter lead, and fLastFill holds what was really written.
bool TDSoundOutDevice::Prime() {
    // The device is empty here (just opened or recovered): it holds what is written now.
    fLastFill = 0;
    for (int64_t left = LeadFrames; left > 0;) {
        const int64_t written =
            fPcm.Write(fSilence.data(), static_cast<uint32_t>(std::min(left, kSilenceFrames)));
        if (written < 0) {
            Fail("snd_pcm_writei", static_cast<int>(written));
            return false;
        }
        if (written == 0)
            break;
        left -= written;
        fLastFill += written;
    }
    return true;
}

bool TDSoundOutDevice::Recover(const char* operation, int64_t error) {
    if (error != -EPIPE && error != -ESTRPIPE) {
        Fail(operation, static_cast<int>(error));
        return false;
    }
    const int result = fPcm.Recover(static_cast<int>(error));
    if (result < 0) {
        Fail("snd_pcm_recover", result);
        return false;
    }
    Recoveries.fetch_add(1, std::memory_order_relaxed);
    // The ring's contents and the open demand belong to the time before the break. The four values
    // must be cleared together, or the indexes would no longer agree with the counts.
    fPending = fProduced = fReadIndex = fWriteIndex = 0;
    return Prime();
}

void TDSoundOutDevice::Poll() {
    int64_t available = fPcm.Available();
    if (available < 0) {
        if (!Recover("snd_pcm_avail_update", available))
            return;
        // The earlier value was an error code, so the space is asked for again after priming. A
        // second failure ends in Fail instead of another recovery.
        available = fPcm.Available();
        if (available < 0)
            return Fail("snd_pcm_avail_update", static_cast<int>(available));
    }
    // For example, with a buffer of 4096 frames, a last fill of 2000 and 2144 available, the fill
    // is 1952: 48 frames were played and 96 samples are due. A fill that rose counts as nothing
    // played, and the demand is capped at one ring.
    const int64_t fill = DeviceBufferFrames - available;
    fPending = std::min(RingSize, fPending + std::max<int64_t>(0, fLastFill - fill) * kChannels);
    fLastFill = fill;

    const auto valuesPerBlock = static_cast<int32_t>(fWork.size());
    // The second condition keeps new blocks from overwriting samples not yet written to the
    // device. Demand smaller than a block stays in fPending for a later poll.
    while (fPending >= valuesPerBlock && fProduced + valuesPerBlock <= RingSize) {
        TSPAudioBlock request{fWork.data(), valuesPerBlock, 1, &fList->Format, PublishedIndex};
        fList->Driver->CallSources(request);
        ConvertToDeviceSamples(fWork.data(), valuesPerBlock, fConversion, fDither, fStaging.data());
        // Into the ring at the write index, wrapping at its end.
        const int64_t first = std::min<int64_t>(valuesPerBlock, RingSize - fWriteIndex);
        std::memcpy(&fRing[static_cast<std::size_t>(fWriteIndex * BytesPerSample)], fStaging.data(),
                    static_cast<std::size_t>(first * BytesPerSample));
        std::memcpy(fRing.data(), &fStaging[static_cast<std::size_t>(first * BytesPerSample)],
                    static_cast<std::size_t>((valuesPerBlock - first) * BytesPerSample));
        fWriteIndex = (fWriteIndex + valuesPerBlock) % RingSize;
        fPending -= valuesPerBlock;
        fProduced += valuesPerBlock;
    }
    WriteChunks();
}

bool TDSoundOutDevice::WriteChunks() {
    while (fProduced >= ChunkSamples) {
        // Whole chunks, up to the end of the ring.
        const int64_t samples = std::min(fProduced / ChunkSamples * ChunkSamples, RingSize - fReadIndex);
        const int64_t written = fPcm.Write(&fRing[static_cast<std::size_t>(fReadIndex * BytesPerSample)],
                                           static_cast<uint32_t>(samples / kChannels));
        if (written < 0)
            return Recover("snd_pcm_writei", written);
        if (written == 0)
            return true;
        // The device may accept less than offered, so everything moves by what was written. Adding
        // it to fLastFill keeps the next poll from mistaking this write for a change in playback.
        fReadIndex = (fReadIndex + written * kChannels) % RingSize;
        fProduced -= written * kChannels;
        fLastFill += written;
    }
    return true;
}
