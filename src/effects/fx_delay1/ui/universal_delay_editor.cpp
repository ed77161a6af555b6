/*
 * Adds a beat menu to the standard effect editor and passes the chosen item on to the delay.
 */
#include "effects/fx_delay1/ui/universal_delay_editor.h"

#include "effects/fx_delay1/fx_delay1.h"
#include "themes/theme_gui_buttons.h"
#include "themes/theme_popup_menu.h"

TUniversalDelayEditor::TUniversalDelayEditor(TUniversalDelay& Delay)
    : TSynthcardFXEditor(Delay), Delay(Delay) {}

void TUniversalDelayEditor::ApplySPGUITheme() {
    TSynthcardFXEditor::ApplySPGUITheme();
    // Without a body there is no panel to hold the button.
    if (!Body) {
        return;
    }
    AddSPGuiPopupButton(
        "Beat", kUnitPanel,
        [this](TSPThemeGUIControl&, TThemePopupMenu& Menu, bool) {
            AddNumberMenuItems(Menu.Items,
                               [this](TThemeMenuItem& Item) { Delay.SelectBeat(Item.Tag / 250); });
        },
        0, 83, 8);
}
