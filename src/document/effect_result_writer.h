#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/effect_selection_render.h"

class TEffectFades;
class TWaveFileObject;
class TWaveFileStream;

// Makes the file that replaces the selection: a 32-bit float WAV file of the document's channels
// and rate, holding the rendered frames times a gain, cross-faded with the unprocessed audio
// where fades are given; a mono document receives the average of left and right.
class TEffectResultWriter {
public:
    TEffectResultWriter(TWaveFileObject& document, int32_t blockFrames);

    // rendered holds end - start interleaved stereo frames (raw floats) for the selection
    // [start, end). Raises EStreamError when a file cannot be made, read or written (a full
    // disk); false when cancelled was true.
    bool Write(TWaveFileStream& rendered, int64_t start, int64_t end, double gain, const TEffectFades* fades,
               const std::string& resultName, const std::function<bool()>& cancelled);

private:
    // Mixes frames of the block that begins at frame into fOut, as the document's channels.
    void Mix(int64_t frames, int64_t frame, double gain, const TEffectFades* fades);

    TWaveFileObject& fDocument;
    int32_t fBlockFrames;
    int fChannels;
    TStereoBlockReader fReader;
    std::vector<float> fProcessed;
    std::vector<float> fDry;
    std::vector<float> fOut;
};
