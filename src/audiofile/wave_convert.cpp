#include "audiofile/wave_convert.h"

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "audiofile/finite_samples.h"
#include "audiofile/resampler.h"
#include "audiofile/riff_limit.h"
#include "audiofile/sample_convert.h"
#include "audiofile/wave_file_stream.h"
#include "base/file_helpers.h"
#include "base/folders.h"
#include "base/progress.h"
#include "dsp/numeric_helpers.h"

namespace {

// One pass reads the samples [Start, End) of Name, which have the given format.
struct PassInput {
    std::string Name;
    int64_t Start;
    int64_t End;
    WAVEFORMATEX Format;
};

// What one chunk of a rate pass may write, in bytes.
constexpr int64_t kMaxChunkOutput = 1 << 20;

int Percent(int64_t done, int64_t total) {
    return total > 0 ? RoundToInt(double(done) / double(total) * 100) : 100;
}

// Writes the converted blocks of one pass behind an optional header. convert turns the bytes
// read into the bytes to write and answers false on a short write of the caller's kind.
class PassWriter {
public:
    PassWriter(const std::string& name, const WAVEFORMATEX& format, bool raw, bool final)
        : FStream(name, fmCreate), FFormat(format), FRaw(raw), FFinal(final) {
        if (!FRaw) {
            TRiffHeader header;
            MakeRiffHeader(FFormat, header);
            FStream.WriteBuffer(header.data(), kRiffHeaderSize);
        }
    }
    bool Write(const void* data, int64_t count) {
        if (FStream.Write(data, count) != count)
            return false;
        FWritten += count;
        return true;
    }
    void Finish() {
        if (FRaw)
            return;
        if (FWritten % 2)
            FStream.WriteBuffer("", 1);
        // An intermediate file is read by the length written, never by its header: one too long
        // for a WAV file keeps the sizes 0 of an unfinished one.
        if (!FFinal && !RiffFits(WaveFileBytes(kRiffHeaderSize, FWritten)))
            return;
        TRiffHeader header;
        MakeRiffHeader(FFormat, header);
        SetRiffHeaderSizes(header, FWritten);
        if (FStream.WriteAt(0, header.data(), kRiffHeaderSize) != kRiffHeaderSize)
            throw EWriteError("Error writing " + FStream.FileName());
    }
    int64_t Written() const { return FWritten; }

private:
    TWaveFileStream FStream;
    WAVEFORMATEX FFormat;
    bool FRaw;
    bool FFinal;
    int64_t FWritten = 0;
};

// A buffer of bytes of samples, kept in floats so that float samples can be read as such.
class SampleBuffer {
public:
    explicit SampleBuffer(int64_t bytes) : FFloats(size_t(bytes + 3) / 4) {}
    float* Floats() { return FFloats.data(); }
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(FFloats.data()); }

private:
    std::vector<float> FFloats;
};

// Reads bytes of the pass's input at offset into buffer. Float samples that are not finite are
// read as silence, and those of the first counted bytes are added to silenced.
bool ReadInput(TWaveFileStream& source, const PassInput& in, int64_t offset, SampleBuffer& buffer,
               int64_t bytes, int64_t counted, int64_t& silenced) {
    if (source.ReadAt(in.Start + offset, buffer.Bytes(), bytes) != bytes)
        return false;
    silenced += SilenceNonFiniteSamples(buffer.Floats(), counted, in.Format);
    SilenceNonFiniteSamples(buffer.Floats() + counted / 4, bytes - counted, in.Format);
    return true;
}

// Runs the bits or channel pass: fixed chunks, each converted by transform into out. A short
// write raises failure, the text the user is told.
bool BlockPass(const PassInput& in, PassWriter& out, int64_t chunkBytes, size_t outFactor,
               const std::string& caption, const std::string& failure, int64_t& silenced,
               const std::function<int64_t(uint8_t* block, uint8_t* result, int64_t n)>& transform) {
    TWaveFileStream source(in.Name, fmOpenReadDenyWrite);
    ShowProgress(0, caption, "Converting", "", 250);
    SampleBuffer buffer(chunkBytes * int64_t(outFactor)), result(chunkBytes * int64_t(outFactor));
    const int64_t total = in.End - in.Start;
    bool ok = true;
    for (int64_t done = 0; done < total;) {
        const int64_t n = std::min(chunkBytes, total - done);
        if (!ReadInput(source, in, done, buffer, n, n, silenced)) {
            ok = false;
            break;
        }
        const int64_t bytes = transform(buffer.Bytes(), result.Bytes(), n);
        if (!out.Write(result.Bytes(), bytes))
            throw EWriteError(failure);
        done += n;
        UpdateProgress(Percent(done, total), "Converting...");
    }
    HideProgress();
    return ok;
}

bool RatePass(const PassInput& in, PassWriter& out, const WAVEFORMATEX& target, int64_t& silenced) {
    TWaveFileStream source(in.Name, fmOpenReadDenyWrite);
    ShowProgress(0, "Converting Samplerate", "Converting Samplerate", "", 250);
    const int bits = in.Format.wBitsPerSample;
    const int64_t frameBytes = int64_t(BytesPerSample(bits)) * in.Format.nChannels;
    const double ratio = double(target.nSamplesPerSec) / double(in.Format.nSamplesPerSec);
    // Each chunk is read with four frames beyond the part it consumes, which the interpolation
    // looks ahead into; the last chunk is consumed whole, with silence behind it. A high ratio
    // reads fewer frames per chunk, so that one chunk's output stays near kMaxChunkOutput.
    const int64_t usualFrames = (bits == 24 ? 12288 : 6000) / frameBytes;
    const auto fitting = int64_t(double(kMaxChunkOutput) / (ratio * double(frameBytes)));
    const int64_t chunk = std::clamp<int64_t>(fitting, 8, std::max<int64_t>(usualFrames, 8)) * frameBytes;
    const int64_t overlap = 4 * frameBytes;
    SampleBuffer input(chunk + overlap);
    std::vector<uint8_t> output(size_t(double(chunk) * ratio) + size_t(frameBytes) * 4 + 64);
    ResamplerState state{};
    const int64_t total = in.End - in.Start;
    bool ok = true;
    for (int64_t pos = 0; pos < total;) {
        const int64_t left = total - pos;
        const bool last = left <= chunk;
        const int64_t readBytes = std::min(chunk, left);
        const int64_t consume = last ? left : chunk - overlap;
        std::fill_n(input.Bytes(), chunk + overlap, 0);
        // The frames beyond consume are read again with the next chunk, and counted there.
        if (!ReadInput(source, in, pos, input, readBytes, consume, silenced)) {
            ok = false;
            break;
        }
        size_t produced = 0;
        ResampleBlock(input.Bytes(), output.data(), in.Format.nSamplesPerSec, target, size_t(consume), state,
                      produced);
        if (produced > 0 && !out.Write(output.data(), int64_t(produced)))
            throw EWriteError("Error converting the sample rate. Disk full?");
        pos += consume;
        UpdateProgress(Percent(pos, total), "Resampling audio - pass 1");
    }
    HideProgress();
    return ok;
}

} // namespace

int64_t ConvertedDataBytes(int64_t bytes, const WAVEFORMATEX& sourceFormat,
                           const WAVEFORMATEX& destinationFormat) {
    const int64_t channels = std::max<int64_t>(sourceFormat.nChannels, 1);
    const int64_t frames = bytes / BytesPerSample(sourceFormat.wBitsPerSample) / channels;
    int64_t converted = frames;
    if (sourceFormat.nSamplesPerSec != destinationFormat.nSamplesPerSec && sourceFormat.nSamplesPerSec > 0) {
        const int64_t rate = destinationFormat.nSamplesPerSec;
        converted = (frames * rate + sourceFormat.nSamplesPerSec - 1) / sourceFormat.nSamplesPerSec;
    }
    const int64_t outChannels = destinationFormat.nChannels >= 1 && destinationFormat.nChannels <= 2 &&
                                        sourceFormat.nChannels >= 1 && sourceFormat.nChannels <= 2
                                    ? destinationFormat.nChannels
                                    : channels;
    return converted * outChannels * BytesPerSample(destinationFormat.wBitsPerSample);
}

bool ConvertWaveFile(const std::string& sourceName, const std::string& destinationName, int64_t dataStart,
                     int64_t dataEnd, const WAVEFORMATEX& sourceFormat, const WAVEFORMATEX& destinationFormat,
                     bool intermediateRaw, bool destinationRaw, int64_t* silenced) {
    WAVEFORMATEX src{}, dst{};
    CopyWaveFormat(sourceFormat, src);
    CopyWaveFormat(destinationFormat, dst);
    const bool bitsPass = src.wBitsPerSample != dst.wBitsPerSample || src.wFormatTag != dst.wFormatTag;
    const bool channelPass = src.nChannels != dst.nChannels && src.nChannels >= 1 && src.nChannels <= 2 &&
                             dst.nChannels >= 1 && dst.nChannels <= 2;
    const bool ratePass = src.nSamplesPerSec != dst.nSamplesPerSec;
    const int passes = int(bitsPass) + int(channelPass) + int(ratePass);
    auto supported = [](const WAVEFORMATEX& f) {
        const int bits = f.wBitsPerSample;
        return (bits == 8 || bits == 16 || bits == 24 || bits == 32) && f.nChannels >= 1 && f.nChannels <= 2;
    };
    if (passes > 0 && (!supported(src) || !supported(dst)))
        return false;
    // Resampling steps by the ratio of the rates: a missing rate would size its buffers and its
    // steps by an infinite or zero ratio.
    if (ratePass && (src.nSamplesPerSec == 0 || dst.nSamplesPerSec == 0))
        return false;

    if (passes > 0 && !destinationRaw)
        CheckRiffFits(WaveFileBytes(kRiffHeaderSize, ConvertedDataBytes(dataEnd - dataStart, src, dst)),
                      "The converted audio, as a WAV file,");

    std::vector<std::string> temps;
    int64_t nonFinite = 0;
    auto removeTemps = [&] {
        for (const auto& t : temps)
            ::unlink(t.c_str());
    };
    try {
        if (passes == 0) {
            TWaveFileStream source(sourceName, fmOpenReadDenyWrite);
            temps.push_back(GetUniqueFileName("ConvUtil", gAudioTempDir, ".wav"));
            TWaveFileStream copy(temps.back(), fmCreate);
            std::vector<uint8_t> buffer(180000);
            for (int64_t at = 0, size = source.Size(); at < size;) {
                const int64_t n = std::min<int64_t>(int64_t(buffer.size()), size - at);
                source.ReadBuffer(buffer.data(), n);
                copy.WriteBuffer(buffer.data(), n);
                at += n;
            }
        } else {
            PassInput in{sourceName, dataStart, dataEnd, src};
            int done = 0;
            auto runPass = [&](const WAVEFORMATEX& format, auto&& body) {
                const bool final = ++done == passes;
                temps.push_back(GetUniqueFileName("ConvUtil", gAudioTempDir, ".wav"));
                const bool raw = final ? destinationRaw : intermediateRaw;
                bool ok;
                int64_t written;
                {
                    PassWriter out(temps.back(), format, raw, final);
                    ok = body(out);
                    if (ok)
                        out.Finish();
                    written = out.Written();
                }
                if (!ok)
                    return false;
                // Only one intermediate file stays: the input of the pass just done goes.
                if (temps.size() > 1) {
                    ::unlink(temps.front().c_str());
                    temps.erase(temps.begin());
                }
                const int64_t header = raw ? 0 : kRiffHeaderSize;
                in = {temps.back(), header, header + written, format};
                return true;
            };
            WAVEFORMATEX fmt{};
            bool ok = true;
            if (bitsPass) {
                MakeWaveFormatTag(dst.wFormatTag, src.nChannels, int(src.nSamplesPerSec), dst.wBitsPerSample,
                                  fmt);
                const WAVEFORMATEX from = in.Format;
                const int64_t chunk = 2048 * int64_t(BytesPerSample(from.wBitsPerSample));
                ok = runPass(fmt, [&](PassWriter& out) {
                    return BlockPass(in, out, chunk, 4, "Converting Bits",
                                     "Error converting bits. Disk full?", nonFinite,
                                     [&](uint8_t* b, uint8_t* r, int64_t n) {
                                         return int64_t(ConvertBits(b, r, from, fmt, size_t(n)));
                                     });
                });
            }
            if (ok && channelPass) {
                const WAVEFORMATEX from = in.Format;
                MakeWaveFormatTag(from.wFormatTag, dst.nChannels, int(from.nSamplesPerSec),
                                  from.wBitsPerSample, fmt);
                const int bits = from.wBitsPerSample, tag = from.wFormatTag;
                const int64_t chunk = 3000 * int64_t(BytesPerSample(bits));
                const bool toStereo = from.nChannels == 1;
                ok = runPass(fmt, [&](PassWriter& out) {
                    return BlockPass(in, out, chunk, 2, "Converting Channels",
                                     "Error converting channels . Disk full ?", nonFinite,
                                     [&](uint8_t* b, uint8_t* r, int64_t n) {
                                         if (toStereo) {
                                             MonoToStereo(b, r, bits, tag, size_t(n));
                                             return 2 * n;
                                         }
                                         StereoToMono(b, bits, tag, size_t(n));
                                         std::copy_n(b, n / 2, r);
                                         return n / 2;
                                     });
                });
            }
            if (ok && ratePass) {
                const WAVEFORMATEX from = in.Format;
                MakeWaveFormatTag(from.wFormatTag, from.nChannels, int(dst.nSamplesPerSec),
                                  from.wBitsPerSample, fmt);
                ok = runPass(fmt, [&](PassWriter& out) { return RatePass(in, out, fmt, nonFinite); });
            }
            if (!ok) {
                removeTemps();
                return false;
            }
        }
        ReplaceFileWith(temps.back(), destinationName);
        temps.pop_back();
        removeTemps();
        if (silenced != nullptr)
            *silenced = nonFinite;
        return true;
    } catch (...) {
        HideProgress();
        removeTemps();
        throw;
    }
}
