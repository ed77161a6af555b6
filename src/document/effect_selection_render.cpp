/*
 * Streams a selection through a block effect. Chunks of the document are read ahead, cut into
 * blocks, processed in place, trimmed of the latency and gathered until enough is pending for the
 * sink. Input runs ahead of output by the latency, so Render tracks frames fed and frames written
 * separately. The chunk read ahead also serves the level measurement and the stored-bytes sink,
 * which gets its frames before their first block is processed.
 */
#include "document/effect_selection_render.h"

#include <algorithm>

#include "audiofile/finite_samples.h"
#include "audiofile/wave_file_stream.h"
#include "document/effect_block_runner.h"
#include "document/wave_file_object.h"

namespace {

// Whole blocks to a chunk, so that no block of the effect straddles two reads and no frame is
// read (and counted) twice.
int64_t ChunkFrames(int64_t blockFrames) {
    const int64_t chunk = std::max(blockFrames, TEffectSelectionRender::kChunkFrames);
    // Rounds up to whole blocks: 48-frame blocks give 342 * 48 = 16416 frames, while a block
    // longer than kChunkFrames is a chunk by itself.
    return (chunk + blockFrames - 1) / blockFrames * blockFrames;
}

} // namespace

void WriteAllOrRaise(TWaveFileStream& out, const void* data, int64_t count) {
    if (out.Write(data, count) != count) {
        throw EWriteError("Error writing the temporary file " + out.FileName() + ". Disk full?");
    }
}

TStereoBlockReader::TStereoBlockReader(TWaveFileObject& document, int64_t maxFrames)
    : fDocument(document),
      fRaw(static_cast<size_t>(maxFrames) * std::max<uint16_t>(document.Info->WorkFormat.nBlockAlign, 1)),
      fMono(document.Info->WorkFormat.nChannels == 1) {}

int64_t TStereoBlockReader::Read(float* stereo, int64_t frames, int64_t position, int64_t countedFrames) {
    if (!fDocument.ReadStereoFrames(stereo, fRaw.data(), frames, position)) {
        throw EReadError("Error reading the audio of " + fDocument.Filename + ".");
    }
    return SilenceStereoFrames(stereo, frames, countedFrames, fMono);
}

TEffectSelectionRender::TEffectSelectionRender(TWaveFileObject& document, TEffectBlockRunner& runner)
    : fReader(document, ChunkFrames(runner.Frames())), fRunner(runner),
      fBlock(static_cast<size_t>(2 * runner.Frames())), fDryBlock(fBlock.size()),
      fAhead(static_cast<size_t>(2 * ChunkFrames(runner.Frames()))) {
    // Room for one block past the flush threshold, so that appending in Render does not
    // reallocate.
    fPending.reserve(static_cast<size_t>(2 * kChunkFrames) + fBlock.size());
}

void TEffectSelectionRender::Feed(int64_t position) {
    const int64_t n = fRunner.Frames();
    if (position < fAheadStart || position + n > fAheadStart + fAheadFrames) {
        fAheadStart = position;
        fAheadFrames = static_cast<int64_t>(fAhead.size() / 2);
        fSilenced += fReader.Read(fAhead.data(), fAheadFrames, fAheadStart, fEnd - fAheadStart);
        // A chunk can run past the selection's end; the frames there feed the effect's latency but
        // are not handed to fStored.
        const int64_t selected = std::min(fAheadFrames, fEnd - fAheadStart);
        if (fStored && selected > 0) {
            fStored(fReader.Stored(), selected, fAheadStart);
        }
    }
    const float* from = fAhead.data() + 2 * (position - fAheadStart);
    std::copy(from, from + 2 * n, fBlock.begin());
}

const float* TEffectSelectionRender::Unprocessed(int64_t position, int64_t frames) {
    if (position >= fAheadStart && position + frames <= fAheadStart + fAheadFrames) {
        return fAhead.data() + 2 * (position - fAheadStart);
    }
    // Counts no silenced samples, since Feed counted these frames when it read them. The reader's
    // stored bytes are overwritten, but Feed has already handed them on.
    fReader.Read(fDryBlock.data(), frames, position);
    return fDryBlock.data();
}

void TEffectSelectionRender::Flush(const TSink& sink) {
    const auto frames = static_cast<int64_t>(fPending.size() / 2);
    if (frames > 0) {
        sink(fPending.data(), frames, fPendingFrame);
    }
    fPendingFrame += frames;
    fPending.clear();
}

bool TEffectSelectionRender::Render(int64_t start, int64_t end, int32_t latency, bool measure,
                                    const TSink& sink, const std::function<bool()>& cancelled) {
    const int64_t n = fRunner.Frames();
    const int64_t total = end - start;
    fEnd = end;
    fPendingFrame = start;
    // An empty chunk forces the first Feed to read instead of reusing frames from an earlier run.
    fAheadStart = fAheadFrames = 0;
    fSilenced = 0;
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
        // With latency 100, blocks of 48 and 96 frames selected, the first two blocks are dropped
        // whole, the third loses 4 frames and keeps 44, the fourth keeps 48 and the fifth only the
        // 4 still wanted.
        const int64_t kept = std::min(n - dropped, total - written);
        if (kept <= 0) {
            continue;
        }
        const float* result = fBlock.data() + 2 * dropped;
        if (measure) {
            fDry.Add(Unprocessed(start + written, kept), kept);
            fWet.Add(result, kept);
        }
        fPending.insert(fPending.end(), result, result + 2 * kept);
        if (fPending.size() >= static_cast<size_t>(2 * kChunkFrames)) {
            Flush(sink);
        }
        written += kept;
    }
    // Hands over the last frames, too few to have reached the threshold.
    Flush(sink);
    return true;
}
