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

// Where the result of an apply goes: frames of the document's channels (one or two) as
// interleaved 32-bit floats, in order.
class TEffectResultOutlet {
public:
    virtual ~TEffectResultOutlet() = default;
    // Takes count frames that stand for the selection's frames from frame on. Raises
    // EStreamError (a full disk).
    virtual void Put(const float* frames, int64_t count, int64_t frame) = 0;
};

// The result as a 32-bit float WAV file of the document's channels and rate, to be pasted over
// the selection [start, end).
class TEffectResultFile : public TEffectResultOutlet {
public:
    // Creates the file with its header. Raises EStreamError when it cannot be made or written.
    TEffectResultFile(TWaveFileObject& document, int64_t start, int64_t end, const std::string& name);
    ~TEffectResultFile() override;
    TEffectResultFile(const TEffectResultFile&) = delete;
    TEffectResultFile& operator=(const TEffectResultFile&) = delete;

    void Put(const float* frames, int64_t count, int64_t frame) override;
    // Completes the header for the frames put.
    void Finish();

private:
    int fChannels;
    TRiffHeader fHeader;
    std::unique_ptr<TWaveFileStream> fFile;
    int64_t fAdded = 0;
};

// Makes the result that replaces the selection [start, end) from the rendered stereo frames:
// times a gain, cross-faded with the unprocessed audio where fades are given, as the document's
// channels (a mono document receives the average of left and right), handed to an outlet. The
// frames come in order, straight from the render or from a raw file of it. The unprocessed audio
// of a piece is read before the piece reaches the outlet, which may write over it.
class TEffectResultWriter {
public:
    // The most frames mixed, converted or written at a time.
    static constexpr int64_t kPieceFrames = TEffectSelectionRender::kChunkFrames;

    TEffectResultWriter(TWaveFileObject& document, int64_t start, int64_t end, double gain,
                        const TEffectFades* fades, TEffectResultOutlet& outlet);

    // Hands on frames interleaved stereo frames that stand for the selection's frames from frame
    // on. Raises what the outlet raises.
    void Add(const float* processed, int64_t frames, int64_t frame);
    // Hands on the whole of a raw file of the selection's rendered stereo frames, read in large
    // blocks. Raises EStreamError; false when cancelled was true.
    bool AddRendered(TWaveFileStream& rendered, const std::function<bool()>& cancelled);

private:
    // Mixes frames of the piece that begins at frame into fOut, as the document's channels.
    void Mix(const float* processed, int64_t frames, int64_t frame);

    int64_t fStart;
    int64_t fEnd;
    double fGain;
    const TEffectFades* fFades;
    int fChannels;
    TEffectResultOutlet& fOutlet;
    TStereoBlockReader fReader;
    std::vector<float> fDry;
    std::vector<float> fOut;
};

// The channels of an apply's result for a document: one for a mono document, else two.
int ResultChannels(const TWaveFileObject& document);
// Raises EWaveTooLarge when bytes of audio do not fit the data of a WAV file.
void CheckWaveDataSize(int64_t bytes);
