#pragma once

#include "audiofile/audio_stream.h"
#include "audiofile/wave_format.h"

// A codec reader that opens any file as 16-bit stereo at 22050 Hz without reading it, for tests
// that install it in place of a real codec's reader.
class FakeCodecReader : public TAudioStream {
public:
    bool Open() override {
        WAVEFORMATEX f{};
        MakeWaveFormat(2, 22050, 16, f);
        SetFormat(f);
        Info.FileSize = 1;
        return Opened = true;
    }
};
