#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "document/effect_level_match.h"

class TEffectBlockRunner;
class TWaveFileObject;
class TWaveFileStream;

// Reads frames of a document as interleaved stereo floats (mono doubled, silence past the end)
// through a buffer of its own; a read that fails raises EReadError. A sample that is not finite
// is read as silence: nothing that sounds comes from it, and an effect's state would keep it.
class TStereoBlockReader {
public:
    TStereoBlockReader(TWaveFileObject& document, int64_t maxFrames);
    // Answers how many of the document's samples in the first countedFrames frames were not
    // finite.
    int64_t Read(float* stereo, int64_t frames, int64_t position, int64_t countedFrames = 0);
    // The document's own bytes (the work format) of the frames the last Read read.
    const uint8_t* Stored() const { return fRaw.data(); }

private:
    TWaveFileObject& fDocument;
    std::vector<uint8_t> fRaw;
    bool fMono;
};

// Renders the frames [start, end) of a document through the effect, handing the output to a
// sink as interleaved stereo floats. The effect is fed the selection and then latency frames more
// (the audio after it, silence past the file's end); as many frames are dropped from the front of
// its output, so that the output lines up with the selection frame for frame. Exactly
// end - start frames are handed over. The document is read and the output handed over a chunk of
// many blocks at a time: a call per one-millisecond block would cost more than the effect.
class TEffectSelectionRender {
public:
    static constexpr int64_t kChunkFrames = 16384;
    // Takes frames rendered stereo frames that stand for the selection's frames from frame on.
    using TSink = std::function<void(const float* stereo, int64_t frames, int64_t frame)>;
    // Takes the document's own bytes (the work format) of frames frames from frame on.
    using TStoredSink = std::function<void(const uint8_t* stored, int64_t frames, int64_t frame)>;

    TEffectSelectionRender(TWaveFileObject& document, TEffectBlockRunner& runner);

    // When measuring, the unprocessed and the processed levels are taken over the same frames.
    // Raises EReadError, whatever the sink raises (EWriteError on a full disk) and whatever the
    // runner raises; false when cancelled was true.
    bool Render(int64_t start, int64_t end, int32_t latency, bool measure, const TSink& sink,
                const std::function<bool()>& cancelled);

    // Hands every frame of the selection to stored as the document holds it, once, in order, and
    // before any output for it reaches the sink: the sink may write the output over the
    // document's frames.
    void KeepStored(TStoredSink stored) { fStored = std::move(stored); }

    const TRunningLevel& DryLevel() const { return fDry; }
    const TRunningLevel& WetLevel() const { return fWet; }
    // The samples of the selection that were not finite, fed to the effect as silence.
    int64_t Silenced() const { return fSilenced; }

private:
    // The effect's next block of the document's frames at position, from the chunk read ahead.
    void Feed(int64_t position);
    // The unprocessed frames at position: from the chunk read ahead when it still holds them (the
    // effect's latency keeps them behind the frames fed), else read again.
    const float* Unprocessed(int64_t position, int64_t frames);
    void Flush(const TSink& sink);

    TStereoBlockReader fReader;
    TEffectBlockRunner& fRunner;
    std::vector<float> fBlock;
    std::vector<float> fDryBlock;
    std::vector<float> fAhead;
    int64_t fAheadStart = 0;
    int64_t fAheadFrames = 0;
    std::vector<float> fPending;
    int64_t fPendingFrame = 0;
    int64_t fEnd = 0;
    int64_t fSilenced = 0;
    TRunningLevel fDry;
    TRunningLevel fWet;
    TStoredSink fStored;
};

// Writes count bytes or raises EWriteError naming the file, as on a full disk.
void WriteAllOrRaise(TWaveFileStream& out, const void* data, int64_t count);
