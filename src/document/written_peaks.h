#pragma once

#include <cstdint>
#include <vector>

#include "document/peak_extremes.h"

class TWaveFileObject;

// The peaks of frames [start, end) of a document worked out from the frames as they are written
// over them, so that no scan has to read them back: the frames behind them keep their entries,
// and of the frames before and behind the range only those that share its first and last fine
// blocks are read. Each fine entry goes into the document's peaks as its block is complete. It
// keeps track only when the document's peaks were whole at its length before the first write and
// their blocks nest; otherwise the next build scans from the range on.
class TWrittenPeaks {
public:
    TWrittenPeaks(TWaveFileObject& document, int64_t start, int64_t end);

    // Takes count frames as stored in the work format, written from frame on. They come in
    // order; anything else ends the keeping track.
    void Add(const uint8_t* stored, int64_t count, int64_t frame);
    // The whole range was written and is to stay: the coarser entries follow the fine ones and
    // the peaks are whole again.
    void Store();
    // Every frame written over holds its own value again.
    void Restored();

private:
    bool AddFromDocument(int64_t from, int64_t to);
    void PutBlock(int64_t index);

    TWaveFileObject& fDocument;
    int64_t fStart;
    int64_t fEnd;
    int64_t fFine;
    int64_t fNext;
    int64_t fValidBefore;
    bool fTracking;
    // Some fine entries show written frames.
    bool fPut = false;
    bool fStored = false;
    // The extremes of the fine block being written so far.
    TExtremes fLeft;
    TExtremes fRight;
    std::vector<float> fSamples;
};
