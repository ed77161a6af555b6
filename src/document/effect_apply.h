#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/document_dialogs.h"

class TDocumentEffect;
class TUndoRedo;
class TWaveFileObject;

// Applies a document's loaded effect to its selection with the user's choices: the effect's tail
// is run out on silence, the selection rendered through it into a temporary file, matched to the
// unprocessed level and faded against it as chosen, and the 32-bit float result pasted over the
// selection in one undo step. A failure (a refusing effect, a full disk, settings that cannot be
// stored) is shown once and leaves the document, its undo list and its files as they were.
class TEffectApply {
public:
    TEffectApply(TWaveFileObject& document, const TEffectApplyChoice& choice);

    // True when the selection was replaced; false when nothing changed.
    bool Run();

private:
    bool RenderResult(TDocumentEffect& effect, const std::string& offlineName, const std::string& resultName);
    bool Replace(const std::string& resultName, TUndoRedo* step);
    void PutBack(TUndoRedo& step);

    TWaveFileObject& fDocument;
    TEffectApplyChoice fChoice;
    int64_t fStart;
    int64_t fEnd;
};
