/*
 * Turns rendered float samples into 16-bit ones, queues them as bytes in a ring and hands the
 * encoder library one full chunk at a time, appending what comes back to the output file. The base
 * class holds the buffering, the order of calls and the error handling, while the MP3 and Ogg
 * classes supply the library calls. Open comes first, then Encode up to its last call, then
 * Finish, which flushes the stream if Encode did not get that far. Encoding and flushing share the
 * output_ buffer, so its bytes are appended before the next library call overwrites them.
 */
#include "audiofile/chunk_export_encoder.h"

#include <cstring>

#include "base/message_boxes.h"
#include "platform/rounding.h"

namespace {

// Full scale is 32768, so 0.5 becomes 16384, while 1.0 would give 32768 and is held at 32767. The
// first test is negated so that a NaN also takes that branch and never reaches the integer
// conversion.
int16_t ToInt16(float x) {
    const double v = double(x) * 32768.0;
    if (!(v > -32768.0))
        return -32768;
    if (v >= 32767.0)
        return 32767;
    return int16_t(RoundToInt(v));
}

std::string EncoderError(uint32_t code) {
    return "The encoder answered error " + std::to_string(int32_t(code)) + ".";
}

} // namespace

bool TChunkExportEncoder::Open(const std::string& fileName) {
    uint32_t chunk = 0;
    uint32_t outSize = 0;
    const uint32_t code = InitStream(chunk, outSize);
    if (code != 0) {
        ShowError("Error opening encoding stream " + std::to_string(int32_t(code)));
        return false;
    }
    // Set before the output file is opened, so that Finish still flushes and closes the stream
    // when the file cannot be opened.
    open_ = true;
    output_.assign(outSize, 0);
    // The library counts samples and the ring counts bytes, so 2304 samples make a chunk of 4608
    // bytes. The lower bound of one sample per channel matters because a chunk of 0 would keep the
    // draining loop in Encode running forever.
    ring_.SetChunk(size_t(std::max<uint32_t>(chunk, target_.nChannels)) * 2);
    if (!out_.Open(fileName)) {
        Failure = kFileNotCreated;
        return false;
    }
    return true;
}

bool TChunkExportEncoder::WriteOutput(uint32_t bytes) {
    out_.Append(output_.data(), std::min<size_t>(bytes, output_.size()));
    return !out_.Failed();
}

// The bytes are copied into samples_ to give the library properly typed 16-bit input, and leave
// the ring only once they are encoded. Failure is filled for an encoder error but stays empty when
// only the write fails.
bool TChunkExportEncoder::EncodeFront(size_t bytes) {
    samples_.resize(bytes / 2);
    std::memcpy(samples_.data(), ring_.Front(), bytes);
    uint32_t produced = 0;
    const uint32_t code = EncodeChunk(uint32_t(samples_.size()), samples_.data(), output_.data(), produced);
    if (code != 0) {
        Failure = EncoderError(code);
        return false;
    }
    ring_.Drop(bytes);
    return WriteOutput(produced);
}

bool TChunkExportEncoder::Encode(const float* values, int64_t frames, bool last) {
    const size_t count = size_t(frames) * target_.nChannels;
    int16_t piece[1024];
    for (size_t done = 0; done < count;) {
        const size_t n = std::min(count - done, std::size(piece));
        for (size_t i = 0; i < n; ++i)
            piece[i] = ToInt16(values[done + i]);
        const auto* bytes = reinterpret_cast<const uint8_t*>(piece);
        // Push may take fewer bytes than offered. Draining every full chunk after each push leaves
        // less than one chunk behind, which makes room for the rest.
        for (size_t left = n * 2; left > 0;) {
            const size_t taken = ring_.Push(bytes, left);
            bytes += taken;
            left -= taken;
            while (ring_.Count() >= ring_.Chunk())
                if (!EncodeFront(ring_.Chunk()))
                    return false;
        }
        done += n;
    }
    if (!last)
        return true;
    if (ForceAllData && ring_.Count() > 0 && !EncodeFront(ring_.Count()))
        return false;
    // Set before the call, so that Finish does not flush a second time when this flush fails. A
    // failure in the last short chunk returns earlier and leaves the flush to Finish.
    flushed_ = true;
    return FlushStream();
}

bool TChunkExportEncoder::Finish(bool complete) {
    bool ok = true;
    if (open_) {
        if (!flushed_) {
            flushed_ = true;
            ok = FlushStream();
        }
        CloseStream();
        open_ = false;
    }
    if (!complete)
        return false;
    // Close stands first so that the file is closed even when the flush failed.
    return out_.Close() && ok;
}

// The record is captured by value because the call happens later, in Open. Only the opening call
// differs between the two encoder styles, so the other entry points are kept as plain pointers of
// one shared type.
TMp3ExportEncoder::TMp3ExportEncoder(const TLameConfig& config)
    : init_([config](uint32_t& chunk, uint32_t& size, TBeStream& stream) {
          return beInitStream(config, chunk, size, stream);
      }),
      encode_(&beEncodeChunk), deinit_(&beDeinitStream), infoFrame_(&beInfoFrame), close_(&beCloseStream) {
    MakeWaveFormat(config.Mode == 3 ? 1 : 2, int(config.SampleRate), 16, target_);
}

TMp3ExportEncoder::TMp3ExportEncoder(const TBladeConfig& config)
    : init_([config](uint32_t& chunk, uint32_t& size, TBeStream& stream) {
          return BladeInitStream(config, chunk, size, stream);
      }),
      encode_(&BladeEncodeChunk), deinit_(&BladeDeinitStream), infoFrame_(&BladeInfoFrame),
      close_(&BladeCloseStream) {
    MakeWaveFormat(config.Mode == 3 ? 1 : 2, int(config.SampleRate), 16, target_);
}

uint32_t TMp3ExportEncoder::InitStream(uint32_t& samplesPerChunk, uint32_t& outBufferSize) {
    return init_(samplesPerChunk, outBufferSize, stream_);
}

uint32_t TMp3ExportEncoder::EncodeChunk(uint32_t samples, const int16_t* input, uint8_t* output,
                                        uint32_t& outBytes) {
    return encode_(stream_, samples, input, output, outBytes);
}

// The information frame goes over the first frame, which the encoder left empty for it: the
// export writes no tag before the audio, so that frame is at the file's start.
bool TMp3ExportEncoder::FlushStream() {
    uint32_t bytes = 0;
    uint32_t code = deinit_(stream_, output_.data(), bytes);
    if (code != 0) {
        Failure = EncoderError(code);
        return false;
    }
    if (!WriteOutput(bytes))
        return false;
    // This reuses output_, so the flushed bytes had to be appended first. An answer of 0 bytes
    // means there is no frame to put in place.
    code = infoFrame_(stream_, output_.data(), uint32_t(output_.size()), bytes);
    if (code != 0) {
        Failure = EncoderError(code);
        return false;
    }
    if (bytes > 0)
        out_.WriteAt(0, output_.data(), bytes);
    return !out_.Failed();
}

void TMp3ExportEncoder::CloseStream() {
    close_(stream_);
    stream_ = nullptr;
}

TOggExportEncoder::TOggExportEncoder(const TVorbisConfig& config, const TVorbisComment& comment)
    : config_(config), comment_(comment) {
    MakeWaveFormat(int(config.Channels), int(config.SampleRate), 16, target_);
}

uint32_t TOggExportEncoder::InitStream(uint32_t& samplesPerChunk, uint32_t& outBufferSize) {
    return uint32_t(vbEncOpen(config_, comment_, samplesPerChunk, outBufferSize, encoder_));
}

uint32_t TOggExportEncoder::EncodeChunk(uint32_t samples, const int16_t* input, uint8_t* output,
                                        uint32_t& outBytes) {
    return uint32_t(vbEncWrite(encoder_, samples, input, output, outBytes));
}

// The library closes the stream as it hands out the last output.
bool TOggExportEncoder::FlushStream() {
    bool ok = true;
    for (;;) {
        uint32_t bytes = 0;
        const int code = vbEncClose(encoder_, output_.data(), bytes);
        // WriteOutput stands first so that it runs in every round. A failed write does not end the
        // loop, since the library must be called until it stops answering 1 for the stream to be
        // closed.
        ok = WriteOutput(bytes) && ok;
        if (code == 1)
            continue;
        if (code != 0) {
            ShowError("vbEncClose failed " + std::to_string(code));
            Failure = EncoderError(code);
            ok = false;
        }
        break;
    }
    encoder_ = nullptr;
    return ok;
}
