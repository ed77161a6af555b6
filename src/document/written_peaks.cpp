#include "document/written_peaks.h"

#include <algorithm>

#include "document/wave_file_object.h"

// The frames of the first fine block that lie before the range are read at once: the range's own
// frames follow them into its extremes.
TWrittenPeaks::TWrittenPeaks(TWaveFileObject& document, int64_t start, int64_t end)
    : fDocument(document), fStart(start), fEnd(end),
      fFine(std::max<int64_t>(document.Peaks.BlockFrames(2), 1)), fNext(start),
      fValidBefore(document.Peaks.ValidFrames()) {
    const TPeakData& peaks = document.Peaks;
    const int64_t length = document.LengthInFrames();
    fTracking = !peaks.Empty() && peaks.Nested() && peaks.Frames() == length && fValidBefore >= length &&
                0 <= start && start < end && end <= length && AddFromDocument(start / fFine * fFine, start);
}

void TWrittenPeaks::Add(const uint8_t* stored, int64_t count, int64_t frame) {
    if (!fTracking) {
        return;
    }
    if (frame != fNext || frame + count > fEnd) {
        fTracking = false;
        return;
    }
    const WAVEFORMATEX& format = fDocument.Info->WorkFormat;
    const int64_t align = std::max<int64_t>(format.nBlockAlign, 1);
    for (int64_t done = 0; done < count;) {
        const int64_t at = frame + done;
        const int64_t blockEnd = (at / fFine + 1) * fFine;
        const int64_t n = std::min(count - done, blockEnd - at);
        TExtremes l, r;
        BlockExtremes(stored + done * align, n, format, fSamples, l, r);
        fLeft.Add(l);
        fRight.Add(r);
        done += n;
        if (at + n == blockEnd) {
            PutBlock(at / fFine);
        }
    }
    fNext = frame + count;
}

void TWrittenPeaks::PutBlock(int64_t index) {
    fDocument.Peaks.PutFine(index, fLeft, fRight);
    fLeft = fRight = TExtremes{};
    fPut = true;
}

// Adds the frames [from, to) of the document, which lie in the range's first or last fine block
// and are never written over; false when they cannot be read.
bool TWrittenPeaks::AddFromDocument(int64_t from, int64_t to) {
    if (from >= to) {
        return true;
    }
    const WAVEFORMATEX& format = fDocument.Info->WorkFormat;
    const int64_t align = std::max<int64_t>(format.nBlockAlign, 1);
    std::vector<uint8_t> raw(static_cast<size_t>((to - from) * align));
    int64_t got = 0;
    {
        TFileLock lock(fDocument);
        got = fDocument.Work.ReadAt(raw.data(), static_cast<int64_t>(raw.size()),
                                    fDocument.Work.FramePosition(from));
    }
    if (got != static_cast<int64_t>(raw.size())) {
        return false;
    }
    TExtremes l, r;
    BlockExtremes(raw.data(), to - from, format, fSamples, l, r);
    fLeft.Add(l);
    fRight.Add(r);
    return true;
}

void TWrittenPeaks::Store() {
    if (!fTracking || fNext != fEnd) {
        return;
    }
    if (fEnd % fFine != 0) {
        const int64_t blockEnd = std::min(fDocument.LengthInFrames(), (fEnd / fFine + 1) * fFine);
        if (!AddFromDocument(fEnd, blockEnd)) {
            return;
        }
        PutBlock(fEnd / fFine);
    }
    fDocument.Peaks.GatherCoarser(fStart / fFine, (fEnd - 1) / fFine);
    fDocument.Peaks.SetValidFrames(fValidBefore);
    fStored = true;
}

// Entries that show written frames are scanned again, from the range on, at the end of the
// edit: the writes that put the frames back marked them. Without any, the peaks are as they were.
void TWrittenPeaks::Restored() {
    if (fPut || fStored) {
        fDocument.InvalidateGraphicData();
    } else {
        fDocument.Peaks.SetValidFrames(fValidBefore);
    }
}
