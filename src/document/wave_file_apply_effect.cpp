/*
 * Applies the loaded effect to the selection once the user confirms the dialog, and frees the
 * effect loader only after a successful run.
 */
#include "base/message_boxes.h"
#include "document/document_dialogs.h"
#include "document/effect_apply.h"
#include "document/silenced_notice.h"
#include "document/wave_file_object.h"

void TWaveFileObject::ApplyEffect() {
    if (!EffectLoaded() || !CanEdit()) {
        return;
    }
    // LoopEnd is exclusive, so it may equal the length; an empty selection is turned away.
    if (LoopStart < 0 || LoopEnd <= LoopStart || LoopEnd > LengthInFrames()) {
        ShowInfo("The selection is not defined. Select the part of the file you want the effect applied "
                 "to and then repeat the command.");
        return;
    }
    TEffectApplyChoice choice;
    if (!ShowEffectApplyDialog(choice)) {
        return;
    }
    TEffectApply apply(*this, choice);
    if (!apply.Run()) {
        return;
    }
    FreeEffectLoader();
    TellSilenced(apply.Silenced(), "of the selection", "The effect");
}
