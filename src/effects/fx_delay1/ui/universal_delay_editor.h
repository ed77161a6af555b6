#pragma once

#include "effects/ui/synthcard_fx_editor.h"

class TUniversalDelay;

// The "UniversalDelay" editor: also the "Beat" button on the unit panel, whose menu offers 1 to
// 24 sixteenth notes.
class TUniversalDelayEditor : public TSynthcardFXEditor {
public:
    explicit TUniversalDelayEditor(TUniversalDelay& Delay);

    void ApplySPGUITheme() override;

    TUniversalDelay& Delay;
};
