#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audiofile/wave_format.h"
#include "document/effect_selection_render.h"

class TEffectFades;
class TWaveFileObject;
class TWaveFileStream;

// Makes the file that replaces the selection [start, end): a 32-bit float WAV file of the
// document's channels and rate, holding the rendered frames times a gain, cross-faded with the
// unprocessed audio where fades are given; a mono document receives the average of left and
// right. The frames come in order, straight from the render or from a raw file of it.
class TEffectResultWriter {
public:
    // Creates the file with its header. Raises EStreamError when it cannot be made or written.
    TEffectResultWriter(TWaveFileObject& document, int64_t start, int64_t end, double gain,
                        const TEffectFades* fades, const std::string& resultName);
    ~TEffectResultWriter();
    TEffectResultWriter(const TEffectResultWriter&) = delete;
    TEffectResultWriter& operator=(const TEffectResultWriter&) = delete;

    // Appends frames interleaved stereo frames that stand for the selection's frames from frame
    // on. Raises EWriteError (a full disk).
    void Add(const float* processed, int64_t frames, int64_t frame);
    // Appends the whole of a raw file of the selection's rendered stereo frames, read in large
    // blocks. Raises EStreamError; false when cancelled was true.
    bool AddRendered(TWaveFileStream& rendered, const std::function<bool()>& cancelled);
    // Completes the header for the frames added.
    void Finish();

private:
    // Mixes frames of the piece that begins at frame into fOut, as the document's channels.
    void Mix(const float* processed, int64_t frames, int64_t frame);

    TWaveFileObject& fDocument;
    int64_t fStart;
    int64_t fEnd;
    double fGain;
    const TEffectFades* fFades;
    int fChannels;
    TStereoBlockReader fReader;
    std::vector<float> fDry;
    std::vector<float> fOut;
    TRiffHeader fHeader;
    std::unique_ptr<TWaveFileStream> fFile;
    int64_t fAdded = 0;
};
