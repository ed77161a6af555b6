#include "audiofile/acm_wave_file.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "audiofile/acm_convertor.h"
#include "audiofile/sample_convert.h"
#include "base/progress.h"
#include "dsp/numeric_helpers.h"

namespace {

// Source bytes per conversion: whole codec blocks, about this many.
constexpr uint32_t kInputBytes = 32768;

// Whole blocks, about kInputBytes, but no more than the data fill: the codec's output buffer
// grows with the input buffer, and a short file needs neither at their full size.
uint32_t InputBufferFor(uint32_t block, uint32_t dataBytes) {
    const uint32_t dataBlocks = std::max<uint32_t>(1, dataBytes / block + (dataBytes % block != 0));
    return std::min(std::max<uint32_t>(1, kInputBytes / block), dataBlocks) * block;
}

bool Suggest(TACMConvertor& convertor, const WAVEFORMATEX& source, int bits) {
    WAVEFORMATEX out{};
    MakeWaveFormat(source.nChannels, int(source.nSamplesPerSec), bits, out);
    convertor.ACMFormatOut.fill(0);
    std::memcpy(convertor.ACMFormatOut.data(), &out, sizeof out);
    return CodecFormatSuggest(convertor.ACMFormatIn.data(), convertor.ACMFormatIn.size(),
                              convertor.ACMFormatOut.data(), convertor.ACMFormatOut.size(),
                              kSuggestTag) == kCodecOk;
}

} // namespace

bool TACMWaveFile::DecodeToPCM(const std::string& WorkFile) {
    Float32 = false;
    return Decode(WorkFile);
}

bool TACMWaveFile::DecodeTo32Bit(const std::string& WorkFile) {
    Float32 = true;
    return Decode(WorkFile);
}

bool TACMWaveFile::Decode(const std::string& WorkFile) {
    // The format chunk must follow "WAVE" directly.
    const TWaveChunk* data = FindDataChunk();
    if (!FileStream || Chunks.empty() || NormalChunkId(Chunks.front().Id) != "fmt" || !data)
        return false;
    TACMConvertor convertor;
    convertor.ACMFormatIn = FormatBlock;
    const WAVEFORMATEX source = Format();
    if (!Suggest(convertor, source, source.wBitsPerSample) && !Suggest(convertor, source, 16))
        return false;
    std::memcpy(&ACMFormat, convertor.ACMFormatOut.data(), sizeof ACMFormat);
    const uint32_t block = convertor.SourceBlock();
    convertor.SetInputBufferSize(InputBufferFor(block, data->Size));
    try {
        convertor.SetActive(true);
    } catch (const EACMConvertor&) {
        throw EUnreadableFile("ACM fails to decode " + FileName);
    }
    if (convertor.BufferAdjusted)
        Warnings.push_back({true, kAdjustedBufferSize});
    WAVEFORMATEX floatFormat{};
    MakeFloatWaveFormat(ACMFormat.nChannels, int(ACMFormat.nSamplesPerSec), floatFormat);
    const int sampleBytes = std::max(1, int(ACMFormat.wBitsPerSample) / 8);
    std::vector<uint8_t> floats;
    ShowProgress(0, "Decoding", "Decoding wave via ACM", "", 250);
    bool ok = false;
    try {
        TWaveFileStream work(WorkFile, fmCreate);
        const int64_t size = data->Size;
        int64_t done = 0;
        uint32_t carried = 0;
        bool last = false;
        // Whole blocks are converted; bytes of a block not yet complete are carried to the next
        // round, and the last block goes with its real length. A short read ends the decode.
        while (!last) {
            const uint32_t room = convertor.InputBufferSize() - carried;
            const auto wanted = uint32_t(std::min<int64_t>(room, size - done));
            const int64_t got = wanted ? FileStream->ReadAt(data->Position + done,
                                                            convertor.InputBuffer.data() + carried, wanted)
                                       : 0;
            done += std::max<int64_t>(got, 0);
            last = got < int64_t(wanted) || done >= size;
            const uint32_t length = carried + uint32_t(std::max<int64_t>(got, 0));
            if (length == 0)
                break;
            const uint32_t produced = convertor.Convert(length, last);
            const uint32_t used = convertor.SourceUsed();
            if (produced > 0) {
                const uint8_t* out = convertor.OutputBuffer.data();
                uint32_t bytes = produced;
                if (Float32) {
                    floats.resize(size_t(produced) / size_t(sampleBytes) * 4);
                    bytes = uint32_t(ConvertBits(out, floats.data(), ACMFormat, floatFormat, produced));
                    out = floats.data();
                }
                WriteWork(work, out, bytes);
            } else if (used == 0 && !last) {
                break; // a full buffer that converts to nothing: the data are not this codec's
            }
            carried = length - used;
            std::memmove(convertor.InputBuffer.data(), convertor.InputBuffer.data() + used, carried);
            UpdateProgress(size > 0 ? RoundToInt(double(done) / double(size) * 100) : 100, "Working...");
        }
        DecodedSize = work.Size();
        // Data that hold a whole block but gave no sample are damaged, not an empty recording.
        ok = last && !(DecodedSize == 0 && done >= int64_t(block));
        convertor.SetActive(false);
    } catch (const EACMConvertor& e) {
        // The codec failed on the data: the file is damaged where it was read.
        HideProgress();
        ::unlink(WorkFile.c_str());
        throw EReadError(e.what());
    } catch (const EStreamError&) {
        HideProgress();
        ::unlink(WorkFile.c_str());
        throw;
    }
    HideProgress();
    if (!ok)
        ::unlink(WorkFile.c_str());
    return ok;
}
