#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct _snd_pcm;

// A thin layer over ALSA PCM devices: the devices that ALSA's name hints list, and one opened
// device that is written or read without blocking. Errors are negative errno values, as ALSA
// gives them.

// One PCM device as its name hint describes it. Directions: a hint without IOID serves both.
struct AlsaPcmHint {
    std::string Name;        // what snd_pcm_open takes, e.g. "default" or "hw:CARD=PCH,DEV=0"
    std::string Description; // the description's lines joined by ", "
    bool Output = true;
    bool Input = true;
};

// Every PCM device of the system in ALSA's order, which follows the configuration and the card
// numbers, so it is the same from one run to the next while the system's devices do not change.
// False when ALSA cannot list devices at all.
bool AlsaPcmHints(std::vector<AlsaPcmHint>& hints);

enum class AlsaSampleFormat { U8, S16, Float32 };

struct AlsaPcmSetup {
    std::string Device;
    bool Capture = false;
    AlsaSampleFormat Format = AlsaSampleFormat::S16;
    uint32_t Channels = 2;
    uint32_t Rate = 44100;
    uint32_t BufferFrames = 0; // asked for; the device may give another size
};

class AlsaPcm {
public:
    AlsaPcm() = default;
    ~AlsaPcm();
    AlsaPcm(const AlsaPcm&) = delete;
    AlsaPcm& operator=(const AlsaPcm&) = delete;

    // Opens and configures the device (interleaved, non-blocking, the exact rate); 0 or an error.
    // Operation names the step that failed, for the message.
    int Open(const AlsaPcmSetup& setup, std::string& operation);
    void Close();
    bool IsOpen() const { return fPcm != nullptr; }

    // Frames the device buffer holds in all (what Open got).
    uint32_t BufferFrames() const { return fBufferFrames; }
    // Frames that can be written (playback) or read (capture) now, or an error (-EPIPE after an
    // xrun, -ESTRPIPE when suspended, -ENODEV when the device went away).
    int64_t Available();
    // Frames written or read (possibly fewer than asked), or an error.
    int64_t Write(const void* frames, uint32_t count);
    int64_t Read(void* frames, uint32_t count);
    // Starts a capture device (playback starts by itself once data is written).
    int Start();
    // Brings the device back after an xrun or a suspend; 0 or the error that stays.
    int Recover(int error);
    // Stops at once, dropping what is buffered.
    void Drop();

private:
    _snd_pcm* fPcm = nullptr;
    uint32_t fBufferFrames = 0;
};

// The device's supported rate range; false when the device cannot be opened.
bool AlsaRateRange(const std::string& device, bool capture, uint32_t& minRate, uint32_t& maxRate);

// Whether ALSA can be used at all (its configuration loads).
bool AlsaAvailable();
