#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/document_dialogs.h"

class TDocumentEffect;
class TUndoRedo;
class TWaveFileObject;

// Applies a document's loaded effect to its selection with the user's choices: the effect's tail
// is run out on silence, the selection rendered through it, faded against the unprocessed audio
// as chosen, into a temporary 32-bit float file (by way of a raw file when it is to be matched to
// the unprocessed level, which is known only at the end), and that file pasted over the selection
// in one undo step. A failure (a refusing effect, a full disk, settings that cannot be
// stored) is shown once and leaves the document, its undo list and its files as they were.
class TEffectApply {
public:
    TEffectApply(TWaveFileObject& document, const TEffectApplyChoice& choice);

    // True when the selection was replaced; false when nothing changed.
    bool Run();
    // The samples of the selection that were not finite and went into the effect as silence.
    int64_t Silenced() const { return fSilenced; }

private:
    bool RenderResult(TDocumentEffect& effect, const std::string& resultName);
    bool Replace(const std::string& resultName, TUndoRedo* step);

    TWaveFileObject& fDocument;
    TEffectApplyChoice fChoice;
    int64_t fStart;
    int64_t fEnd;
    int64_t fSilenced = 0;
};
