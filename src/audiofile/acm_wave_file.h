#pragma once

#include "audiofile/wave_file.h"

// The reader of compressed WAV files (mu-law, A-law, ADPCM, GSM 6.10 ...): the RIFF parse of the
// WAV reader, decoded through the program's codec layer.
class TACMWaveFile : public TWaveFile {
public:
    int64_t ReadSamples(void*, int64_t) override { return 0; }
    int64_t WriteSamples(const void*, int64_t) override { return 0; }
    bool DecodeToPCM(const std::string& WorkFile) override;
    bool DecodeTo32Bit(const std::string& WorkFile) override;

    // The current decode writes 32-bit float samples.
    bool Float32 = false;
    // The PCM format the codec decodes to.
    WAVEFORMATEX ACMFormat{};

private:
    bool Decode(const std::string& WorkFile);
};
