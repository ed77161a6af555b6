#pragma once

#include <sndfile.h>

#include "audiofile/audio_stream.h"

// The reader of every format libsndfile knows that the other readers do not take. Files that
// begin like an extended instrument also give their sample loop.
class TLibSndFile : public TAudioStream {
public:
    ~TLibSndFile() override;
    bool Open() override;
    bool Close() override;
    bool DecodeTo32Bit(const std::string& WorkFile) override;
    // The work file of a 16-bit decode holds float samples as well.
    bool DecodeToPCM(const std::string& WorkFile) override { return DecodeTo32Bit(WorkFile); }
    bool DecodeTo16Bit(const std::string& WorkFile);

    SNDFILE* SndFile = nullptr;
    SF_INFO SfInfo{};

private:
    void ReadInstrumentLoop(TWaveFileStream& file);
    template <class Sample> bool Decode(const std::string& WorkFile);
};
