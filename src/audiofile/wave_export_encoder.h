#pragma once

#include <memory>
#include <vector>

#include "audiofile/export_encoder.h"
#include "audiofile/export_ring.h"

class TACMConvertor;

// An encoder that writes a RIFF WAVE file: the header (format chunk of 16 bytes, or 18 + the
// extra bytes) with size placeholders, the data, and the sizes once the data are complete.
class TRiffExportEncoder : public TExportEncoder {
public:
    bool Finish(bool complete) override;
    std::string Refusal(int64_t frames) const override;

protected:
    // The data bytes of Frames frames; a codec's may be a little more than it writes.
    virtual int64_t DataBytes(int64_t frames) const = 0;
    // FormatBlock: the format record written, its extra bytes included.
    bool OpenRiff(const std::string& fileName, const std::vector<uint8_t>& formatBlock);
    // Appends samples converted from floats into the integer or float format given by its bits.
    void AppendSamples(const float* values, size_t count, const WAVEFORMATEX& format);
    std::vector<uint8_t> converted_;

private:
    int64_t headerSize_ = 0;
};

// PCM and float WAV, at the format's rate, channels and sample size (8, 16, 24 or 32 bits).
class TPcmExportEncoder : public TRiffExportEncoder {
public:
    explicit TPcmExportEncoder(const WAVEFORMATEX& format);
    bool Open(const std::string& fileName) override;
    bool Encode(const float* values, int64_t frames, bool last) override;

protected:
    int64_t DataBytes(int64_t frames) const override;
};

// A compressed WAV through the codec layer: the audio goes in as PCM of the format the codec
// suggests, in chunks of 200 ms from a ring of four chunks; what is left at the end goes in as a
// last short chunk.
class TAcmExportEncoder : public TRiffExportEncoder {
public:
    // FormatBlock: the codec's format record (kFormatBlockSize bytes); DocumentRate sizes the chunks.
    TAcmExportEncoder(const std::vector<uint8_t>& formatBlock, int documentRate);
    ~TAcmExportEncoder() override;
    bool Open(const std::string& fileName) override;
    bool Encode(const float* values, int64_t frames, bool last) override;
    bool Finish(bool complete) override;

protected:
    int64_t DataBytes(int64_t frames) const override;

private:
    bool Convert(size_t bytes, bool last);
    std::vector<uint8_t> formatBlock_;
    int documentRate_;
    std::unique_ptr<TACMConvertor> convertor_;
    TExportRing ring_;
};
