#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "document/effect_level_match.h"

class TEffectBlockRunner;
class TWaveFileObject;
class TWaveFileStream;

// Reads frames of a document as interleaved stereo floats (mono doubled, silence past the end)
// through a buffer of its own; a read that fails raises EReadError.
class TStereoBlockReader {
public:
    TStereoBlockReader(TWaveFileObject& document, int64_t maxFrames);
    void Read(float* stereo, int64_t frames, int64_t position);

private:
    TWaveFileObject& fDocument;
    std::vector<uint8_t> fRaw;
};

// Renders the frames [start, end) of a document through the effect into a raw file of
// interleaved stereo floats. The effect is fed the selection and then latency frames more (the
// audio after it, silence past the file's end); as many frames are dropped from the front of its
// output, so that the file lines up with the selection frame for frame. Exactly end - start
// frames are written. The document is read and the file written a chunk of many blocks at a
// time: a call per one-millisecond block would cost more than the effect.
class TEffectSelectionRender {
public:
    static constexpr int64_t kChunkFrames = 16384;

    TEffectSelectionRender(TWaveFileObject& document, TEffectBlockRunner& runner);

    // When measuring, the unprocessed and the processed levels are taken over the same frames.
    // Raises EReadError or EWriteError (a full disk) and whatever the runner raises; false when
    // cancelled was true.
    bool Render(int64_t start, int64_t end, int32_t latency, bool measure, TWaveFileStream& out,
                const std::function<bool()>& cancelled);

    const TRunningLevel& DryLevel() const { return fDry; }
    const TRunningLevel& WetLevel() const { return fWet; }

private:
    // The effect's next block of the document's frames at position, from the chunk read ahead.
    void Feed(int64_t position);
    void Flush(TWaveFileStream& out);

    TStereoBlockReader fReader;
    TEffectBlockRunner& fRunner;
    std::vector<float> fBlock;
    std::vector<float> fDryBlock;
    std::vector<float> fAhead;
    int64_t fAheadStart = 0;
    int64_t fAheadFrames = 0;
    std::vector<float> fPending;
    TRunningLevel fDry;
    TRunningLevel fWet;
};

// Writes count bytes or raises EWriteError naming the file, as on a full disk.
void WriteAllOrRaise(TWaveFileStream& out, const void* data, int64_t count);
