#include "document/effect_result_writer.h"

#include <cstdint>
#include <limits>

#include "audiofile/wave_file_stream.h"
#include "audiofile/wave_format.h"
#include "document/effect_block_runner.h"
#include "document/effect_level_match.h"
#include "document/wave_file_object.h"

TEffectResultWriter::TEffectResultWriter(TWaveFileObject& document, int32_t blockFrames)
    : fDocument(document), fBlockFrames(blockFrames), fChannels(document.Channels() == 1 ? 1 : 2),
      fReader(document, blockFrames), fProcessed(static_cast<size_t>(2 * blockFrames)),
      fDry(fProcessed.size()), fOut(fProcessed.size()) {}

void TEffectResultWriter::Mix(int64_t frames, int64_t frame, double gain, const TEffectFades* fades) {
    if (fades != nullptr) {
        fReader.Read(fDry.data(), frames, frame);
    }
    for (int64_t i = 0; i < frames; ++i) {
        const double w = fades != nullptr ? fades->Weight(frame + i) : 1.0;
        double value[2];
        for (int c = 0; c < 2; ++c) {
            const double processed = fProcessed[static_cast<size_t>(2 * i + c)] * gain;
            const double dry = fades != nullptr ? fDry[static_cast<size_t>(2 * i + c)] : 0.0;
            value[c] = fades != nullptr ? dry + (processed - dry) * w : processed;
        }
        if (fChannels == 1) {
            fOut[static_cast<size_t>(i)] = static_cast<float>((value[0] + value[1]) * 0.5);
        } else {
            fOut[static_cast<size_t>(2 * i)] = static_cast<float>(value[0]);
            fOut[static_cast<size_t>(2 * i + 1)] = static_cast<float>(value[1]);
        }
    }
}

bool TEffectResultWriter::Write(TWaveFileStream& rendered, int64_t start, int64_t end, double gain,
                                const TEffectFades* fades, const std::string& resultName,
                                const std::function<bool()>& cancelled) {
    const int64_t frameBytes = fChannels * static_cast<int64_t>(sizeof(float));
    if ((end - start) * frameBytes > std::numeric_limits<uint32_t>::max() - kRiffHeaderSize) {
        throw EWriteError("The selection is too long for a WAV file: the effect cannot be applied to it.");
    }
    WAVEFORMATEX format{};
    MakeFloatWaveFormat(fChannels, static_cast<int>(fDocument.Info->WorkFormat.nSamplesPerSec), format);
    TRiffHeader header;
    MakeRiffHeader(format, header);
    TWaveFileStream out(resultName, fmCreate);
    WriteAllOrRaise(out, header.data(), kRiffHeaderSize);
    int64_t block = 0;
    for (int64_t frame = start; frame < end; frame += fBlockFrames, ++block) {
        if (block % TEffectBlockRunner::kCancelCheckBlocks == 0 && cancelled()) {
            return false;
        }
        const int64_t frames = std::min<int64_t>(fBlockFrames, end - frame);
        const int64_t bytes = frames * 2 * static_cast<int64_t>(sizeof(float));
        if (rendered.ReadAt((frame - start) * 2 * static_cast<int64_t>(sizeof(float)), fProcessed.data(),
                            bytes) != bytes) {
            throw EReadError("Error reading the temporary file " + rendered.FileName() + ".");
        }
        Mix(frames, frame, gain, fades);
        WriteAllOrRaise(out, fOut.data(), frames * frameBytes);
    }
    SetRiffHeaderSizes(header, static_cast<uint32_t>((end - start) * frameBytes));
    if (out.WriteAt(0, header.data(), kRiffHeaderSize) != kRiffHeaderSize) {
        throw EWriteError("Error writing the temporary file " + resultName + ". Disk full?");
    }
    return true;
}
