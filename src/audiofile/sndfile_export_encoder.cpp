#include "audiofile/sndfile_export_encoder.h"

#include <fcntl.h>
#include <unistd.h>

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
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return synced;
}
