#pragma once

#include "audiofile/audio_stream.h"
#include "audiofile/mp3_frame.h"
#include "audiofile/mpg_lib.h"
#include "audiofile/sample_ring.h"

// The reader of MP3 files: the program finds the first frame and reads the ID3v1 tag itself and
// leaves the decoding to the MP3 decoder library. Time counts sample frames, position
// milliseconds.
class TMP3File : public TAudioStream {
public:
    ~TMP3File() override;
    bool Open() override;
    bool Close() override;
    // Delivers up to Count 16-bit samples; answers how many.
    int64_t ReadSamples(void* Buffer, int64_t Count) override;
    void SetTime(int64_t Frames) override;
    int64_t GetTime() override;
    void SetPosition(int64_t Milliseconds) override;
    int64_t GetPosition() override { return 0; }

    TMP3Info MP3Info;
    TMpgStream DecoderHandle = nullptr;
    int64_t StreamStart = 0;
    // The end of the MPEG data: the file size, less the ID3v1 tag that may end the file.
    int64_t StreamEnd = 0;

private:
    bool RestartDecoder();
    TSampleRing Ring;
    std::vector<uint8_t> Input, Output;
    bool InputEnded = false;
    bool ErrorKept = false;
};
