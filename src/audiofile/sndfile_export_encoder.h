#pragma once

#include <sndfile.h>

#include "audiofile/encoder_configs.h"
#include "audiofile/export_encoder.h"

// A file in one of libsndfile's formats, at the record's rate and channels; the library converts
// the floats into the format's sample type, clipping what lies outside full scale.
class TSndFileExportEncoder : public TExportEncoder {
public:
    explicit TSndFileExportEncoder(const TSndInfoRecord& info);
    ~TSndFileExportEncoder() override;
    bool Open(const std::string& fileName) override;
    bool Encode(const float* values, int64_t frames, bool last) override;
    bool Finish(bool complete) override;
    // libsndfile cuts the sizes of a WAV file past 4 GB to 32 bits without a word: those are
    // refused here before, and found once it is written.
    std::string Refusal(int64_t frames) const override;

private:
    bool IsRiff() const;
    TSndInfoRecord info_;
    std::string fileName_;
    SNDFILE* handle_ = nullptr;
    bool failed_ = false;
};
