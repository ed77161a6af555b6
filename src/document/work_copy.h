#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "audiofile/audio_file_info.h"
#include "audiofile/wave_file_stream.h"

// The file a document edits: a raw work copy of the samples in the temporary folder or, edited in
// place, the user's own WAV file, whose samples begin at the data chunk. Every access is
// positional, so that drawing, playback and edits never move one another's file position. The
// layout (where the samples begin, the bytes of a frame) is read from the document's file info.
class TWorkCopy {
public:
    explicit TWorkCopy(const std::unique_ptr<TAudioFileInfo>& info) : info_(info) {}
    TWorkCopy(const TWorkCopy&) = delete;
    TWorkCopy& operator=(const TWorkCopy&) = delete;

    // Opens FileName for reading and writing, kept from every other writer; false when it cannot,
    // after the user was told why.
    bool Open();
    void Close();
    bool IsOpen() const { return stream_ != nullptr; }
    // The open stream, or nil while closed.
    TWaveFileStream* Stream() const { return stream_.get(); }
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& name) { fileName_ = name; }
    bool InPlace() const { return info_->DirectEdit; }

    int64_t ReadAt(void* buffer, int64_t count, int64_t position) const;
    int64_t WriteAt(const void* buffer, int64_t count, int64_t position);
    // Byte position of a frame in the file, and the frame at a byte position.
    int64_t FramePosition(int64_t frame) const;
    int64_t FrameAt(int64_t position) const;
    // The bytes of sample data: the data chunk in place, else the whole file.
    int64_t DataBytes() const;
    int64_t Size() const { return stream_ ? std::max<int64_t>(stream_->Size(), 0) : 0; }

private:
    int64_t Base() const { return info_->DirectEdit ? info_->DataStart : 0; }

    const std::unique_ptr<TAudioFileInfo>& info_;
    std::unique_ptr<TWaveFileStream> stream_;
    std::string fileName_;
};
