#include "document/effect_selection_render.h"

#include <algorithm>

#include "audiofile/wave_file_stream.h"
#include "document/effect_block_runner.h"
#include "document/wave_file_object.h"

void WriteAllOrRaise(TWaveFileStream& out, const void* data, int64_t count) {
    if (out.Write(data, count) != count) {
        throw EWriteError("Error writing the temporary file " + out.FileName() + ". Disk full?");
    }
}

TStereoBlockReader::TStereoBlockReader(TWaveFileObject& document, int64_t maxFrames)
    : fDocument(document),
      fRaw(static_cast<size_t>(maxFrames) * std::max<uint16_t>(document.Info->WorkFormat.nBlockAlign, 1)) {}

void TStereoBlockReader::Read(float* stereo, int64_t frames, int64_t position) {
    if (!fDocument.ReadStereoFrames(stereo, fRaw.data(), frames, position)) {
        throw EReadError("Error reading the audio of " + fDocument.Filename + ".");
    }
}

TEffectSelectionRender::TEffectSelectionRender(TWaveFileObject& document, TEffectBlockRunner& runner)
    : fReader(document, std::max<int64_t>(runner.Frames(), kChunkFrames)), fRunner(runner),
      fBlock(static_cast<size_t>(2 * runner.Frames())), fDryBlock(fBlock.size()),
      fAhead(static_cast<size_t>(2 * std::max<int64_t>(runner.Frames(), kChunkFrames))) {
    fPending.reserve(static_cast<size_t>(2 * kChunkFrames) + fBlock.size());
}

void TEffectSelectionRender::Feed(int64_t position) {
    const int64_t n = fRunner.Frames();
    if (position < fAheadStart || position + n > fAheadStart + fAheadFrames) {
        fAheadStart = position;
        fAheadFrames = static_cast<int64_t>(fAhead.size() / 2);
        fReader.Read(fAhead.data(), fAheadFrames, fAheadStart);
    }
    const float* from = fAhead.data() + 2 * (position - fAheadStart);
    std::copy(from, from + 2 * n, fBlock.begin());
}

void TEffectSelectionRender::Flush(TWaveFileStream& out) {
    WriteAllOrRaise(out, fPending.data(), static_cast<int64_t>(fPending.size() * sizeof(float)));
    fPending.clear();
}

bool TEffectSelectionRender::Render(int64_t start, int64_t end, int32_t latency, bool measure,
                                    TWaveFileStream& out, const std::function<bool()>& cancelled) {
    const int64_t n = fRunner.Frames();
    const int64_t total = end - start;
    int64_t toDrop = std::max(latency, 0);
    int64_t fed = 0;
    int64_t written = 0;
    for (int64_t block = 0; written < total; ++block) {
        if (block % TEffectBlockRunner::kCancelCheckBlocks == 0 && cancelled()) {
            return false;
        }
        Feed(start + fed);
        fed += n;
        fRunner.Process(fBlock.data());
        const int64_t dropped = std::min(toDrop, n);
        toDrop -= dropped;
        const int64_t kept = std::min(n - dropped, total - written);
        if (kept <= 0) {
            continue;
        }
        const float* result = fBlock.data() + 2 * dropped;
        if (measure) {
            fReader.Read(fDryBlock.data(), kept, start + written);
            fDry.Add(fDryBlock.data(), kept);
            fWet.Add(result, kept);
        }
        fPending.insert(fPending.end(), result, result + 2 * kept);
        if (fPending.size() >= static_cast<size_t>(2 * kChunkFrames)) {
            Flush(out);
        }
        written += kept;
    }
    Flush(out);
    return true;
}
