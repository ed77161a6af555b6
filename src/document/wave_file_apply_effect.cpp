#include <string>

#include "base/message_boxes.h"
#include "document/document_dialogs.h"
#include "document/effect_apply.h"
#include "document/wave_file_object.h"

void TWaveFileObject::ApplyEffect() {
    if (!EffectLoaded() || !CanEdit()) {
        return;
    }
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
    const int64_t silenced = apply.Silenced();
    if (silenced == 1) {
        ShowInfo("1 sample of the selection was not a number (NaN or infinite). The effect took it as "
                 "silence.");
    } else if (silenced > 1) {
        ShowInfo(std::to_string(silenced) +
                 " samples of the selection were not numbers (NaN or infinite). The effect took them as "
                 "silence.");
    }
}
