#pragma once

#include <functional>
#include <vector>

#include "audiofile/encoder_configs.h"
#include "audiofile/export_encoder.h"
#include "audiofile/export_ring.h"
#include "audiofile/mp3_encoders.h"
#include "audiofile/vorbis_lib.h"

// An encoder library that takes 16-bit samples in chunks of its own size: the samples queue in a
// ring of four chunks and each full chunk is encoded. At the end, with ForceAllData, what is
// left in the ring goes in as a last short chunk (otherwise it is dropped, as the option's
// description warns); then the encoder is flushed. It is flushed and closed exactly once, also
// when the run stops early.
class TChunkExportEncoder : public TExportEncoder {
public:
    bool Open(const std::string& fileName) override;
    bool Encode(const float* values, int64_t frames, bool last) override;
    bool Finish(bool complete) override;

    bool ForceAllData = true;

protected:
    // The library's calls; each answers its error code, 0 for success.
    virtual uint32_t InitStream(uint32_t& samplesPerChunk, uint32_t& outBufferSize) = 0;
    virtual uint32_t EncodeChunk(uint32_t samples, const int16_t* input, uint8_t* output,
                                 uint32_t& outBytes) = 0;
    // Flushes the last data into the output; it also closes the stream where the library does
    // both in one call (CloseStream is then not called).
    virtual bool FlushStream() = 0;
    virtual void CloseStream() {}
    bool WriteOutput(uint32_t bytes);
    std::vector<uint8_t> output_;
    bool flushed_ = false;

private:
    bool EncodeFront(size_t bytes);
    TExportRing ring_;
    std::vector<int16_t> samples_;
    bool open_ = false;
};

// MP3 through one of the two encoder styles, at its record's rate, in stereo or mono.
class TMp3ExportEncoder : public TChunkExportEncoder {
public:
    explicit TMp3ExportEncoder(const TLameConfig& config);
    explicit TMp3ExportEncoder(const TBladeConfig& config);

protected:
    uint32_t InitStream(uint32_t& samplesPerChunk, uint32_t& outBufferSize) override;
    uint32_t EncodeChunk(uint32_t samples, const int16_t* input, uint8_t* output,
                         uint32_t& outBytes) override;
    bool FlushStream() override;
    void CloseStream() override;

private:
    std::function<uint32_t(uint32_t&, uint32_t&, TBeStream&)> init_;
    decltype(&beEncodeChunk) encode_;
    decltype(&beDeinitStream) deinit_;
    decltype(&beInfoFrame) infoFrame_;
    decltype(&beCloseStream) close_;
    TBeStream stream_ = nullptr;
};

// Ogg Vorbis with the comment texts of the tag dialog.
class TOggExportEncoder : public TChunkExportEncoder {
public:
    TOggExportEncoder(const TVorbisConfig& config, const TVorbisComment& comment);

protected:
    uint32_t InitStream(uint32_t& samplesPerChunk, uint32_t& outBufferSize) override;
    uint32_t EncodeChunk(uint32_t samples, const int16_t* input, uint8_t* output,
                         uint32_t& outBytes) override;
    bool FlushStream() override;

private:
    TVorbisConfig config_;
    TVorbisComment comment_;
    TVorbisEncoder encoder_ = nullptr;
};
