#pragma once

#include "universalfx/ui/gfx_editor.h"

#include <cstdint>

class TUniversalFX;

// The editor of "Zaviruduz AR": the multi-effect's editor with the unit's own panel under the
// title panel, the page area under it and the eight page buttons in a row between the two.
class TUniversalFXEditor : public TGfxEditor {
public:
    explicit TUniversalFXEditor(TUniversalFX& Unit);

    void CreateSPGUIBackground() override;
    void LayoutSPGUI() override;
    void ApplySPGUITheme() override;

    int32_t UnitPanel = -1;
};
