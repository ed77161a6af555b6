/*
 * Runs one ALSA PCM device without blocking and answers questions about the system's devices. Open
 * settles the hardware parameters first, reads back the buffer size the device granted, and then
 * sets the software parameters. After that a caller moves frames with Write or Read and hands a
 * negative result to Recover. These calls pass the handle straight to ALSA, so they belong between
 * a successful Open and Close. Handle and buffer size change together, and a failed Open leaves
 * both cleared.
 */
#include "platform/alsa_pcm.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace {

// ALSA hands out a hint's text as malloc'd memory that the caller frees, or null when the hint
// lacks that id. Value turns null into an empty string and copies the text, so its result outlives
// the temporary.
struct HintText {
    char* text;
    explicit HintText(void* hint, const char* id) : text(snd_device_name_get_hint(hint, id)) {}
    ~HintText() { std::free(text); }
    std::string Value() const { return text ? text : ""; }
};

snd_pcm_format_t AlsaFormat(AlsaSampleFormat format) {
    switch (format) {
    case AlsaSampleFormat::U8:
        return SND_PCM_FORMAT_U8;
    case AlsaSampleFormat::Float32:
        return SND_PCM_FORMAT_FLOAT_LE;
    case AlsaSampleFormat::S16:
        break;
    }
    // S16 leaves the switch to arrive here, so the function also returns a format for a value
    // outside the enumeration.
    return SND_PCM_FORMAT_S16_LE;
}

using HwParams = std::unique_ptr<snd_pcm_hw_params_t, decltype(&snd_pcm_hw_params_free)>;
using SwParams = std::unique_ptr<snd_pcm_sw_params_t, decltype(&snd_pcm_sw_params_free)>;

// The pointer stays null when the allocation fails, so callers test the result before use.
HwParams NewHwParams() {
    snd_pcm_hw_params_t* params = nullptr;
    snd_pcm_hw_params_malloc(&params);
    return {params, &snd_pcm_hw_params_free};
}

} // namespace

bool AlsaPcmHints(std::vector<AlsaPcmHint>& hints) {
    hints.clear();
    void** list = nullptr;
    if (snd_device_name_hint(-1, "pcm", &list) < 0)
        return false;
    // A null entry ends the list.
    for (void** hint = list; *hint; ++hint) {
        AlsaPcmHint entry;
        entry.Name = HintText(*hint, "NAME").Value();
        if (entry.Name.empty())
            continue;
        std::string description;
        // "Front\nSpeakers" becomes "Front, Speakers".
        for (const char c : HintText(*hint, "DESC").Value())
            description += c == '\n' ? std::string(", ") : std::string(1, c);
        entry.Description = description.empty() ? entry.Name : description;
        const std::string direction = HintText(*hint, "IOID").Value();
        entry.Output = direction.empty() || direction == "Output";
        entry.Input = direction.empty() || direction == "Input";
        hints.push_back(std::move(entry));
    }
    snd_device_name_free_hint(list);
    return true;
}

AlsaPcm::~AlsaPcm() {
    Close();
}

int AlsaPcm::Open(const AlsaPcmSetup& setup, std::string& operation) {
    // An object can be opened again; without this the earlier handle would leak.
    Close();
    operation = "snd_pcm_open";
    int error =
        snd_pcm_open(&fPcm, setup.Device.c_str(),
                     setup.Capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (error < 0) {
        // Keeps IsOpen false and stops Close from closing a handle that was never opened.
        fPcm = nullptr;
        return error;
    }
    // Every later failure ends here, so a half-configured device is closed and the failing step is
    // named.
    const auto fail = [this, &operation](const char* step, int code) {
        operation = step;
        Close();
        return code;
    };
    HwParams hw = NewHwParams();
    if (!hw)
        return fail("snd_pcm_hw_params_malloc", -ENOMEM);
    // Starts from everything the device supports; each call below narrows that set, and the first
    // one that leaves nothing fails.
    if ((error = snd_pcm_hw_params_any(fPcm, hw.get())) < 0)
        return fail("snd_pcm_hw_params_any", error);
    if ((error = snd_pcm_hw_params_set_access(fPcm, hw.get(), SND_PCM_ACCESS_RW_INTERLEAVED)) < 0)
        return fail("snd_pcm_hw_params_set_access", error);
    if ((error = snd_pcm_hw_params_set_format(fPcm, hw.get(), AlsaFormat(setup.Format))) < 0)
        return fail("snd_pcm_hw_params_set_format", error);
    if ((error = snd_pcm_hw_params_set_channels(fPcm, hw.get(), setup.Channels)) < 0)
        return fail("snd_pcm_hw_params_set_channels", error);
    if ((error = snd_pcm_hw_params_set_rate(fPcm, hw.get(), setup.Rate, 0)) < 0)
        return fail("snd_pcm_hw_params_set_rate", error);
    // Zero leaves the size to the device. Otherwise the call writes the nearest possible size back
    // into buffer.
    snd_pcm_uframes_t buffer = setup.BufferFrames;
    if (buffer > 0 && (error = snd_pcm_hw_params_set_buffer_size_near(fPcm, hw.get(), &buffer)) < 0)
        return fail("snd_pcm_hw_params_set_buffer_size_near", error);
    if ((error = snd_pcm_hw_params(fPcm, hw.get())) < 0)
        return fail("snd_pcm_hw_params", error);
    // Read only after the parameters are installed, when the size is final.
    snd_pcm_hw_params_get_buffer_size(hw.get(), &buffer);
    fBufferFrames = static_cast<uint32_t>(buffer);

    snd_pcm_sw_params_t* swRaw = nullptr;
    if (snd_pcm_sw_params_malloc(&swRaw) < 0)
        return fail("snd_pcm_sw_params_malloc", -ENOMEM);
    SwParams sw(swRaw, &snd_pcm_sw_params_free);
    // Starts from the device's current values, so that only the start threshold differs.
    if ((error = snd_pcm_sw_params_current(fPcm, sw.get())) < 0)
        return fail("snd_pcm_sw_params_current", error);
    // Playback starts with the first frames written: the writer primes its lead in one go.
    if (!setup.Capture && (error = snd_pcm_sw_params_set_start_threshold(fPcm, sw.get(), 1)) < 0)
        return fail("snd_pcm_sw_params_set_start_threshold", error);
    if ((error = snd_pcm_sw_params(fPcm, sw.get())) < 0)
        return fail("snd_pcm_sw_params", error);
    operation.clear();
    return 0;
}

void AlsaPcm::Close() {
    if (fPcm)
        snd_pcm_close(fPcm);
    fPcm = nullptr;
    fBufferFrames = 0;
}

int64_t AlsaPcm::Available() {
    return snd_pcm_avail_update(fPcm);
}

int64_t AlsaPcm::Write(const void* frames, uint32_t count) {
    const snd_pcm_sframes_t written = snd_pcm_writei(fPcm, frames, count);
    // A full buffer is no error here: it counts as 0 frames, which leaves negative results for
    // real failures.
    return written == -EAGAIN ? 0 : written;
}

int64_t AlsaPcm::Read(void* frames, uint32_t count) {
    const snd_pcm_sframes_t read = snd_pcm_readi(fPcm, frames, count);
    return read == -EAGAIN ? 0 : read;
}

int AlsaPcm::Start() {
    return snd_pcm_start(fPcm);
}

int AlsaPcm::Recover(int error) {
    // The last argument keeps ALSA from printing a message about the recovery.
    return snd_pcm_recover(fPcm, error, 1);
}

void AlsaPcm::Drop() {
    if (fPcm)
        snd_pcm_drop(fPcm);
}

// Opens the device briefly on its own handle, so a device that another user holds exclusively
// gives false. Neither format nor channels are fixed first, so the range may be wider than one
// particular setup allows.
bool AlsaRateRange(const std::string& device, bool capture, uint32_t& minRate, uint32_t& maxRate) {
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, device.c_str(), capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK,
                     SND_PCM_NONBLOCK) < 0)
        return false;
    HwParams hw = NewHwParams();
    int direction = 0;
    const bool ok = hw && snd_pcm_hw_params_any(pcm, hw.get()) >= 0 &&
                    snd_pcm_hw_params_get_rate_min(hw.get(), &minRate, &direction) >= 0 &&
                    snd_pcm_hw_params_get_rate_max(hw.get(), &maxRate, &direction) >= 0;
    snd_pcm_close(pcm);
    return ok;
}

bool AlsaAvailable() {
    return snd_config_update() >= 0;
}
