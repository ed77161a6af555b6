#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audiofile/wave_format.h"

// The output file of an export encoder: bytes are gathered and written in large pieces, and the
// first failed write (a full disk) is remembered, after which nothing more is written.
class TEncoderOutput {
public:
    TEncoderOutput() = default;
    ~TEncoderOutput();
    TEncoderOutput(const TEncoderOutput&) = delete;
    TEncoderOutput& operator=(const TEncoderOutput&) = delete;

    // Opens FileName for writing and empties it; false when it cannot be opened.
    bool Open(const std::string& fileName);
    void Append(const void* data, size_t count);
    // Writes at Offset after what was gathered so far is written.
    void WriteAt(int64_t offset, const void* data, size_t count);
    // Writes the rest, makes the file durable and closes it; false when any write failed.
    bool Close();
    bool Failed() const { return failed_; }
    // Bytes appended since the file was opened.
    int64_t Size() const { return size_; }

private:
    void Flush();
    int fd_ = -1;
    std::vector<uint8_t> pending_;
    int64_t size_ = 0;
    bool failed_ = false;
};

// One encoder of the export. It is opened on a new, empty file, takes the rendered audio as
// interleaved floats of its target's channels and rate, and is finished exactly once.
class TExportEncoder {
public:
    virtual ~TExportEncoder() = default;

    // The channels and rate the audio must come in; the sample format written.
    const WAVEFORMATEX& Target() const { return target_; }
    // Sets the encoder up and opens the output file. False when it cannot start: the encoder
    // has told the user why, or Failure says it.
    virtual bool Open(const std::string& fileName) = 0;
    // Takes Frames frames; Last tells that no more audio follows. False when an encoder call or
    // a write failed (Failure then says which, unless the disk was full).
    virtual bool Encode(const float* values, int64_t frames, bool last) = 0;
    // Complete: the audio was all given, the file is completed and closed (false when that
    // failed). Otherwise the encoder and the file are only released.
    virtual bool Finish(bool complete) = 0;
    // Asked once it is open, before any audio is rendered: the text that refuses Frames frames,
    // which its file cannot hold (a WAV file's 4 GB), or empty when it can.
    virtual std::string Refusal(int64_t) const { return {}; }

    // Set when an encoder call failed; empty for a failed write.
    std::string Failure;

    static constexpr char kFileNotCreated[] = "The output file could not be created.";

protected:
    WAVEFORMATEX target_{};
    TEncoderOutput out_;
};
