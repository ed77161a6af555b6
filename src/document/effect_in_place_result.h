#pragma once

#include <cstdint>
#include <vector>

#include "audiofile/wave_format.h"
#include "document/effect_result_writer.h"
#include "document/written_peaks.h"

class TWaveFileObject;
class TWaveFileStream;

// Puts an apply's result straight over the selection [start, end) in the work format, and keeps
// the selection's own frames, as the render reads them for the effect, in the undo step's copy:
// the selection is read once and written once, with no result file written and pasted and no
// copy made in a pass of its own. Until the copy is finished, Restore puts back every frame that
// was written over.
class TEffectInPlaceResult : public TEffectResultOutlet {
public:
    // Whether the work format takes the float result on its way in, as a paste of it would
    // convert it: 8, 16, 24 or 32-bit PCM or 32-bit float samples of one or two channels.
    static bool Takes(const TWaveFileObject& document);

    // Writes the header of the copy into copy, an empty stream. Raises EStreamError.
    TEffectInPlaceResult(TWaveFileObject& document, int64_t start, int64_t end, TWaveFileStream& copy);

    // Appends the document's own bytes of frames frames from frame on to the copy: they come in
    // order, each before it is written over. Raises EWriteError (a full disk).
    void Keep(const uint8_t* stored, int64_t frames, int64_t frame);
    // Raises EWriteError when the document cannot be written.
    void Put(const float* frames, int64_t count, int64_t frame) override;
    // Completes the copy: a WAV file of the selection in the work format, as an undo step keeps
    // it, and gives the document the peaks of the frames written. Raises EWriteError.
    void Finish();
    // Puts the frames kept back over every frame written, and has the peaks follow them; false
    // when that failed.
    bool Restore();
    // Completes the copy as a WAV file of the frames kept so far, for an undo step to put them
    // back. Raises EWriteError.
    void CompleteCopy();

private:
    void Write(const void* stored, int64_t frames, int64_t frame);

    TWaveFileObject& fDocument;
    TWaveFileStream& fCopy;
    int64_t fStart;
    int64_t fEnd;
    int fChannels;
    int64_t fAlign;
    WAVEFORMATEX fResultFormat{};
    bool fConvert;
    TRiffHeader fHeader;
    std::vector<uint8_t> fBuffer;
    // The frames from start on that the copy holds, and the end of those written over.
    int64_t fKept = 0;
    // The frames the copy's header counts; -1 until it is completed.
    int64_t fCompleted = -1;
    int64_t fWrittenEnd;
    TWrittenPeaks fPeaks;
};
