#pragma once

#include "audiofile/audio_stream.h"

// The RIFF WAVE reader: parses the chunk list and copies or converts the data chunk.
class TWaveFile : public TAudioStream {
public:
    bool Open() override;
    bool Close() override;
    // A byte copy of the data chunk.
    bool DecodeToPCM(const std::string& WorkFile) override;
    // The data chunk converted to 32-bit float samples of the same channels and rate.
    bool DecodeTo32Bit(const std::string& WorkFile) override;

private:
    bool CheckFormat();
    bool CopyData(const std::string& WorkFile, bool toFloat);
};

// The reader of PCM and 32-bit float WAV files, which can also be edited in place.
class TPCMWaveFile : public TWaveFile {
public:
    bool Open() override { return TWaveFile::Open(); }
    bool Close() override { return TWaveFile::Close(); }
    // Reads Count frames at the stream position; answers the bytes read.
    int64_t ReadSamples(void* Buffer, int64_t Count) override;
    int64_t WriteSamples(const void* Buffer, int64_t Count) override;
};
