/*
 * Turns blocks of interleaved float samples into a RIFF WAVE file, either as plain integer or
 * float samples or as the output of a codec. Opening writes a header whose two size fields are
 * zero, encoding appends data behind it, and finishing measures what was written and fills the
 * sizes in, so the calls must come in that order. The codec path first converts the floats to the
 * PCM the codec wants, collects the bytes in a ring and feeds them on in equal chunks. Errors
 * found while encoding or finishing are left as text in Failure.
 */
#include "audiofile/wave_export_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audiofile/acm_convertor.h"
#include "audiofile/audio_format.h"
#include "audiofile/riff_limit.h"
#include "audiofile/sample_convert.h"
#include "base/message_boxes.h"
#include "platform/rounding.h"

namespace {

// Round(x * scale) clamped to [low, high]; out-of-range and undefined values end at the limits.
int32_t Quantize(float x, double scale, int32_t low, int32_t high) {
    const double v = double(x) * scale;
    // Negated on purpose: a NaN fails the comparison v > low, so it ends at low here and never
    // reaches RoundToInt.
    if (!(v > low))
        return low;
    if (v >= high)
        return high;
    return RoundToInt(v);
}

// The values in the sample format of Format (8, 16, 24 or 32 bits; tag 3 is float).
void FloatsToSamples(const float* values, size_t count, const WAVEFORMATEX& format,
                     std::vector<uint8_t>& out) {
    const int bytes = format.wBitsPerSample / 8;
    out.resize(count * size_t(bytes));
    uint8_t* p = out.data();
    switch (format.wBitsPerSample) {
    case 8:
        // Eight-bit WAV samples are unsigned with silence at 128: 0.0 gives 128, -1.0 gives 0, and
        // 1.0 is clamped from 128 to 127 and gives 255.
        for (size_t i = 0; i < count; ++i)
            p[i] = uint8_t(Quantize(values[i], 128.0, -128, 127) + 128);
        break;
    case 16:
        for (size_t i = 0; i < count; ++i) {
            // Full scale is not symmetric: -1.0 gives -32768, while 1.0 would give 32768 and is
            // held at 32767, as the cast to int16_t would otherwise wrap it to -32768.
            const auto v = int16_t(Quantize(values[i], 32768.0, -32768, 32767));
            std::memcpy(p + 2 * i, &v, 2);
        }
        break;
    case 24:
        for (size_t i = 0; i < count; ++i) {
            const int32_t v = FloatToInt24(values[i]);
            // Low byte first, the top byte of v dropped: -2 is stored as FE FF FF.
            p[3 * i] = uint8_t(v);
            p[3 * i + 1] = uint8_t(v >> 8);
            p[3 * i + 2] = uint8_t(v >> 16);
        }
        break;
    // The size must be 32 bits here: four bytes are written for each value, while out was sized
    // from wBitsPerSample.
    default:
        if (format.wFormatTag == WAVE_FORMAT_PCM) {
            for (size_t i = 0; i < count; ++i) {
                const int32_t v = FloatToInt32(values[i]);
                std::memcpy(p + 4 * i, &v, 4);
            }
        } else {
            std::memcpy(p, values, count * 4);
        }
        break;
    }
}

std::vector<uint8_t> FormatBytes(const WAVEFORMATEX& format) {
    std::vector<uint8_t> bytes(sizeof format);
    std::memcpy(bytes.data(), &format, sizeof format);
    return bytes;
}

// A block shorter than the record leaves the remaining fields zero.
WAVEFORMATEX FormatOf(const std::vector<uint8_t>& block) {
    WAVEFORMATEX format{};
    std::memcpy(&format, block.data(), std::min(block.size(), sizeof format));
    return format;
}

} // namespace

// An empty text means that the export fits.
std::string TRiffExportEncoder::Refusal(int64_t frames) const {
    const int64_t bytes = WaveFileBytes(headerSize_, DataBytes(frames));
    return RiffFits(bytes) ? std::string() : WaveExportTooLargeText(bytes);
}

bool TRiffExportEncoder::OpenRiff(const std::string& fileName, const std::vector<uint8_t>& formatBlock) {
    if (!out_.Open(fileName)) {
        Failure = kFileNotCreated;
        return false;
    }
    const WAVEFORMATEX format = FormatOf(formatBlock);
    // Without extra bytes the record ends before its cbSize field, hence 16; with them the field
    // is written too, so a cbSize of 32 gives 50 bytes.
    const uint32_t formatSize = format.cbSize == 0 ? 16 : 18 + uint32_t(format.cbSize);
    std::vector<uint8_t> block(formatSize, 0);
    std::memcpy(block.data(), formatBlock.data(), std::min<size_t>(formatSize, formatBlock.size()));
    uint8_t word[4];
    out_.Append("RIFF", 4);
    out_.Append("\0\0\0\0", 4);
    out_.Append("WAVEfmt ", 8);
    PutLE32(word, formatSize);
    out_.Append(word, 4);
    out_.Append(block.data(), block.size());
    out_.Append("data", 4);
    out_.Append("\0\0\0\0", 4);
    // Taken right after the data size field, so the header's last four bytes are that field, which
    // Finish relies on. A 16-byte format record makes this 44.
    headerSize_ = out_.Size();
    return true;
}

void TRiffExportEncoder::AppendSamples(const float* values, size_t count, const WAVEFORMATEX& format) {
    FloatsToSamples(values, count, format, converted_);
    out_.Append(converted_.data(), converted_.size());
}

// An odd data chunk gets its pad byte, so that readers find whatever a tool appends after it.
bool TRiffExportEncoder::Finish(bool complete) {
    // An export that was broken off keeps its zero sizes and sets no Failure text here.
    if (!complete)
        return false;
    // Measured before the pad byte is added, because the chunk's size field must not count it.
    const int64_t data = out_.Size() - headerSize_;
    // Checked again on the real length, since Refusal works from a frame count and, for a codec,
    // from an estimate.
    if (const int64_t bytes = WaveFileBytes(headerSize_, data); !RiffFits(bytes)) {
        Failure = WaveExportTooLargeText(bytes);
        return false;
    }
    // The literal's terminating zero is the byte written.
    if (data % 2 != 0)
        out_.Append("", 1);
    uint8_t word[4];
    PutLE32(word, uint32_t(data));
    out_.WriteAt(headerSize_ - 4, word, 4);
    // The RIFF size does include the pad byte, so it is taken from the file's size after padding.
    PutRiffSize(word, out_.Size());
    out_.WriteAt(4, word, 4);
    return out_.Close();
}

TPcmExportEncoder::TPcmExportEncoder(const WAVEFORMATEX& format) {
    target_ = format;
}

bool TPcmExportEncoder::Open(const std::string& fileName) {
    return OpenRiff(fileName, FormatBytes(target_));
}

int64_t TPcmExportEncoder::DataBytes(int64_t frames) const {
    return frames * target_.nBlockAlign;
}

// The last flag is not needed, as nothing is held back between calls.
bool TPcmExportEncoder::Encode(const float* values, int64_t frames, bool) {
    AppendSamples(values, size_t(frames) * target_.nChannels, target_);
    return !out_.Failed();
}

TAcmExportEncoder::TAcmExportEncoder(const std::vector<uint8_t>& formatBlock, int documentRate)
    : formatBlock_(formatBlock), documentRate_(documentRate) {
    // Open copies kFormatBlockSize bytes out of this block, so it must have that length whatever
    // the caller passed.
    formatBlock_.resize(kFormatBlockSize, 0);
}

// Defined here because destroying convertor_ needs the complete TACMConvertor, which the header
// only declares.
TAcmExportEncoder::~TAcmExportEncoder() = default;

bool TAcmExportEncoder::Open(const std::string& fileName) {
    WAVEFORMATEX pcm{};
    MakeWaveFormat(1, 44100, 16, pcm);
    TFormatBlock source{};
    std::memcpy(source.data(), &pcm, sizeof pcm);
    // The order matters: the first call finds the PCM that goes with the codec's format, the
    // second goes back from that PCM to the codec's format. The trial open below then tests the
    // pair that results.
    const bool works = CodecFormatSuggest(formatBlock_.data(), formatBlock_.size(), source.data(),
                                          source.size(), kSuggestTag) == kCodecOk &&
                       CodecFormatSuggest(source.data(), source.size(), formatBlock_.data(),
                                          formatBlock_.size(), kSuggestTag) == kCodecOk;
    CodecStream query = nullptr;
    if (!works || CodecStreamOpen(query, source.data(), source.size(), formatBlock_.data(),
                                  formatBlock_.size(), kOpenQuery | kOpenNonRealtime) != kCodecOk) {
        ShowError("The ACM codec format you chose will not work, try another format or a different codec "
                  "alltogether...");
        return false;
    }
    // From here on target_ is the PCM fed to the codec, not the compressed format, and Encode
    // expects values with its channel count.
    std::memcpy(&target_, source.data(), sizeof target_);
    const int sampleBytes = std::max(1, target_.wBitsPerSample / 8);
    convertor_ = std::make_unique<TACMConvertor>();
    convertor_->ACMFormatIn = source;
    std::memcpy(convertor_->ACMFormatOut.data(), formatBlock_.data(), kFormatBlockSize);
    try {
        // Samples per millisecond are rounded first, which keeps the chunk in whole frames: 44100
        // Hz in 16-bit stereo gives 44 * 2 * 2 * 200 = 35200 bytes.
        convertor_->SetInputBufferSize(
            uint32_t(RoundToInt(documentRate_ / 1000.0) * target_.nChannels * sampleBytes * 200));
        convertor_->SetActive(true);
    } catch (const EACMConvertor& e) {
        ShowError(e.what());
        // Dropped so that Finish does not try to deactivate a convertor that never started.
        convertor_.reset();
        return false;
    }
    if (convertor_->BufferAdjusted)
        ShowError(kAdjustedBufferSize);
    // Read back from the convertor rather than reusing the size asked for, which may have been
    // adjusted.
    ring_.SetChunk(convertor_->InputBufferSize());
    return OpenRiff(fileName, formatBlock_);
}

// The codec's bytes per second, in whole blocks, with a block more for what the last call flushes.
int64_t TAcmExportEncoder::DataBytes(int64_t frames) const {
    const WAVEFORMATEX codec = FormatOf(formatBlock_);
    // Both divisors are at least 1, so a record with zero fields cannot cause a division by zero.
    const int64_t rate = std::max<int64_t>(codec.nSamplesPerSec, 1);
    const int64_t block = std::max<int64_t>(codec.nBlockAlign, 1);
    const int64_t bytes = (frames * int64_t(codec.nAvgBytesPerSec) + rate - 1) / rate;
    // For one second at 16000 bytes per second and blocks of 1024, 16000 is rounded up to 16384
    // and the extra block makes it 17408.
    return (bytes + block - 1) / block * block + block;
}

bool TAcmExportEncoder::Convert(size_t bytes, bool last) {
    std::memcpy(convertor_->InputBuffer.data(), ring_.Front(), bytes);
    try {
        const uint32_t produced = convertor_->Convert(uint32_t(bytes), last);
        // The codec may take less than it was given; only what it used leaves the ring, and the
        // rest heads the next chunk.
        const uint32_t used = convertor_->SourceUsed();
        out_.Append(convertor_->OutputBuffer.data(), produced);
        ring_.Drop(used);
        // A codec that takes nothing from a full chunk would never empty the ring.
        if (used == 0 && !last) {
            Failure = "The codec took no data.";
            return false;
        }
    } catch (const EACMConvertor& e) {
        Failure = e.what();
        return false;
    }
    return !out_.Failed();
}

bool TAcmExportEncoder::Encode(const float* values, int64_t frames, bool last) {
    FloatsToSamples(values, size_t(frames) * target_.nChannels, target_, converted_);
    const uint8_t* bytes = converted_.data();
    size_t left = converted_.size();
    // Input larger than the ring goes in piecemeal. The inner loop leaves less than one chunk
    // behind, so the next Push finds room and the loop ends.
    while (left > 0 || ring_.Count() >= ring_.Chunk()) {
        const size_t n = ring_.Push(bytes, left);
        bytes += n;
        left -= n;
        while (ring_.Count() >= ring_.Chunk())
            if (!Convert(ring_.Chunk(), false))
                return false;
    }
    // The remainder is shorter than a chunk and is sent flagged as last, so only the final block
    // of the export may be passed with last set.
    if (last && ring_.Count() > 0)
        return Convert(ring_.Count(), true);
    return true;
}

bool TAcmExportEncoder::Finish(bool complete) {
    bool ok = TRiffExportEncoder::Finish(complete);
    // The convertor is shut down even after a failed or broken-off export; it is null when Open
    // did not get as far as keeping one. An error here replaces an earlier Failure text.
    if (convertor_) {
        try {
            convertor_->SetActive(false);
        } catch (const EACMConvertor& e) {
            ok = false;
            Failure = e.what();
        }
    }
    return ok;
}
