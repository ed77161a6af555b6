#pragma once

#include "audiofile/audio_stream.h"
#include "audiofile/ogg_tags.h"
#include "audiofile/sample_ring.h"
#include "audiofile/vorbis_lib.h"

// The reader of Ogg Vorbis files: the Vorbis library decodes; the file size and the genre come
// from the program's own header reader. Position counts milliseconds, time sample frames.
class TOGGFile : public TAudioStream {
public:
    ~TOGGFile() override;
    bool Open() override;
    bool Close() override;
    // Delivers up to Count 16-bit samples; answers how many.
    int64_t ReadSamples(void* Buffer, int64_t Count) override;
    int64_t GetTime() override;
    void SetTime(int64_t Frames) override;
    int64_t GetPosition() override;
    void SetPosition(int64_t Milliseconds) override;
    int GetProgress() override;

    TVorbisDecoder Decoder;
    TVorbisComment Comment;
    TOggVorbis Tags;

private:
    TSampleRing Ring;
    std::vector<uint8_t> Block;
    bool Ended = false;
    bool Started = false;
};
