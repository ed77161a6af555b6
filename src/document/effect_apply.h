#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "document/document_dialogs.h"

class TDocumentEffect;
class TEffectInPlaceResult;
class TEffectResultOutlet;
class TUndoRedo;
class TWaveFileObject;

// Applies a document's loaded effect to its selection with the user's choices: the effect's tail
// is run out on silence, the selection rendered through it, matched to the unprocessed level and
// faded against the unprocessed audio as chosen, in one undo step. With audio undo on, the result
// goes straight over the selection while the render keeps the selection's own frames as the
// step's copy; a failure or a cancel part way puts back every frame written over. Otherwise (no
// undo, a work format the result is not converted into on its way) the result goes into a
// temporary 32-bit float file, which is pasted over the selection. The level to match is known
// only at the end: the render then waits for it in a raw file. A failure (a refusing effect, a
// full disk, settings that cannot be stored) is shown once and leaves the document, its undo list
// and its files as they were.
class TEffectApply {
public:
    TEffectApply(TWaveFileObject& document, const TEffectApplyChoice& choice);

    // True when the selection was replaced; false when nothing changed.
    bool Run();
    // The samples of the selection that were not finite and went into the effect as silence.
    int64_t Silenced() const { return fSilenced; }

private:
    using TStoredSink = std::function<void(const uint8_t* stored, int64_t frames, int64_t frame)>;

    bool ApplyInPlace(TDocumentEffect& effect);
    // Puts back every frame the in-place result wrote over, after a cancel or the error given.
    void PutBack(TEffectInPlaceResult& result, std::unique_ptr<TUndoRedo>& step, const std::exception* error);
    bool ApplyThroughFile(TDocumentEffect& effect);
    // False when cancelled. The selection's own frames go to stored when given.
    bool RenderResult(TDocumentEffect& effect, TEffectResultOutlet& outlet, const TStoredSink& stored);
    bool Replace(const std::string& resultName, TUndoRedo* step);

    TWaveFileObject& fDocument;
    TEffectApplyChoice fChoice;
    int64_t fStart;
    int64_t fEnd;
    // The document's count of audio changes before the apply, given back when every frame is put
    // back as it was.
    uint64_t fAudioBefore;
    int64_t fSilenced = 0;
};
