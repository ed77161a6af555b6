#include "audiofile/sndfile_export_encoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "audiofile/audio_format.h"
#include "audiofile/riff_limit.h"
#include "audiofile/sndfile_lib.h"
#include "base/message_boxes.h"

TSndFileExportEncoder::TSndFileExportEncoder(const TSndInfoRecord& info) : info_(info) {
    MakeFloatWaveFormat(info.Channels, info.SampleRate, target_);
}

TSndFileExportEncoder::~TSndFileExportEncoder() {
    if (handle_)
        SfClose(handle_);
}

// The file is new and empty: it is written from scratch, so no header of an older file can
// decide the format.
bool TSndFileExportEncoder::Open(const std::string& fileName) {
    fileName_ = fileName;
    SF_INFO info{};
    info.samplerate = info_.SampleRate;
    info.channels = info_.Channels;
    info.format = info_.Format;
    handle_ = SfOpen(fileName, SFM_WRITE, info);
    if (!handle_) {
        ShowError("Error opening stream for writing with that format");
        return false;
    }
    SfCommand(handle_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return true;
}

bool TSndFileExportEncoder::IsRiff() const {
    const int major = info_.Format & SF_FORMAT_TYPEMASK;
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX;
}

// A WAV file's header is 44 bytes at least; a sample type of no fixed size is found at the end.
std::string TSndFileExportEncoder::Refusal(int64_t frames) const {
    if (!IsRiff())
        return {};
    int bits = 0;
    switch (info_.Format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        bits = 8;
        break;
    case SF_FORMAT_PCM_16:
        bits = 16;
        break;
    case SF_FORMAT_PCM_24:
        bits = 24;
        break;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        bits = 32;
        break;
    case SF_FORMAT_DOUBLE:
        bits = 64;
        break;
    case SF_FORMAT_IMA_ADPCM:
    case SF_FORMAT_MS_ADPCM:
        bits = 4;
        break;
    default:
        break;
    }
    const int64_t bytes = WaveFileBytes(kRiffHeaderSize, frames * target_.nChannels * bits / 8);
    return RiffFits(bytes) ? std::string() : WaveExportTooLargeText(bytes);
}

bool TSndFileExportEncoder::Encode(const float* values, int64_t frames, bool) {
    const int64_t count = frames * target_.nChannels;
    failed_ = failed_ || SfWriteFloat(handle_, values, count) != count;
    return !failed_;
}

bool TSndFileExportEncoder::Finish(bool complete) {
    const bool closed = handle_ && SfClose(handle_) == 0;
    handle_ = nullptr;
    if (!complete || failed_ || !closed)
        return false;
    // The library has written and closed the file; it must be on the disk before it replaces
    // the target.
    const int fd = ::open(fileName_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat written {};
    if (fd >= 0 && IsRiff() && ::fstat(fd, &written) == 0 && !RiffFits(written.st_size)) {
        ::close(fd);
        Failure = WaveExportTooLargeText(written.st_size);
        return false;
    }
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return synced;
}
