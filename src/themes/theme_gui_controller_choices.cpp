/*
 * Offers a value control's choices in a popup menu or a list window. Both ways ask the owner for
 * the names through OnGetChoices, mark the choice that matches the current value, and turn the
 * picked index back into a value for SetChosenValue.
 */
#include "themes/theme_gui_body.h"
#include "themes/theme_gui_choices.h"
#include "themes/theme_gui_controller.h"
#include "themes/theme_gui_host.h"
#include "themes/theme_popup_menu.h"

// Choice k of N stands for the value k / (N - 1).

bool TSPThemeGUIController::BuildChoiceMenu() {
    TSPThemeGUIBody* body = Body->AsBody();
    if (!OnGetChoices || !body)
        return false;
    TCtrlChoicesArray choices;
    std::int32_t count = 0;
    OnGetChoices(*this, choices, count);
    body->NewPopupMenu();
    TThemePopupMenu& menu = *body->PopupMenu;
    menu.Tag = count - 1;
    if (count <= 0)
        return false;
    const TStrValueList list(choices, count);
    // The highest index is captured with the menu, so a later pick is scaled by the count the menu
    // was built with.
    const std::int32_t menuTag = menu.Tag;
    FillChoiceMenu(menu, list, CurrentChoice(GetValue(), count),
                   [this, menuTag](std::int32_t tag) { ChoiceMenuClick(tag, menuTag); });
    // If every choice is blank the menu has no items, and the false result keeps OpenChoices from
    // showing it.
    return !menu.Items.Items.empty();
}

void TSPThemeGUIController::ChoiceMenuClick(std::int32_t Tag, std::int32_t MenuTag) {
    // With 5 choices MenuTag is 4, so Tag 3 gives 0.75, which CurrentChoice maps back to 3. A
    // single choice would divide by zero and gives 0 instead.
    SetChosenValue(MenuTag == 0 ? 0.0f : static_cast<float>(Tag) / static_cast<float>(MenuTag));
}

void TSPThemeGUIController::ShowChoiceList() {
    if (!OnGetChoices)
        return;
    TCtrlChoicesArray choices;
    std::int32_t count = 0;
    OnGetChoices(*this, choices, count);
    TThemeGUIHost* host = Host();
    if (count <= 0 || !host)
        return;
    const TChoiceLines lines =
        ChoiceListLines(TStrValueList(choices, count), CurrentChoice(GetValue(), count));
    const int chosen =
        host->RunChoiceList(lines.Lines, lines.Selected, host->ClientToScreen({AbsLeft, AbsTop}));
    // OK without a selected line (every choice blank) changes nothing.
    if (chosen < 0 || chosen >= static_cast<int>(lines.Indices.size()))
        return;
    SetChosenValue(count == 1 ? 0.0f
                              : static_cast<float>(lines.Indices[chosen]) / static_cast<float>(count - 1));
}
