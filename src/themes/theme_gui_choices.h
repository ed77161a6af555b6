#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "themes/theme_gui_control.h"

class TThemePopupMenu;

// A choice's text with its index among all choices.
struct TStrValueListItem {
    std::string Str;
    std::int32_t Value = 0;
};

// A control's choices with their indices. Blank choices stay in the list, so that the indices
// stay, but are never shown.
class TStrValueList {
public:
    // The first Count choices, each with its index.
    TStrValueList(const TCtrlChoicesArray& Choices, std::int32_t Count);

    void Add(const std::string& Str, std::int32_t Value) { FItems.push_back({Str, Value}); }
    const TStrValueListItem& Get(std::int32_t Index) const { return FItems[Index]; }
    std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
    // Whether the choice at Index is shown (its text is not blank).
    bool Shown(std::int32_t Index) const;

private:
    std::vector<TStrValueListItem> FItems;
};

// The choice of Count that Value (0..1) stands for: choice k stands for k / (Count - 1).
std::int32_t CurrentChoice(float Value, std::int32_t Count);

// Where a choice menu starts a new column: every 27 shown items.
inline constexpr int kChoiceMenuColumn = 27;

// The shown choices as menu items: caption the text, tag the index, checked the current one,
// a new column every kChoiceMenuColumn items; a click calls OnPick with the item's tag.
void FillChoiceMenu(TThemePopupMenu& Menu, const TStrValueList& Choices, std::int32_t Current,
                    const std::function<void(std::int32_t Tag)>& OnPick);

// The lines of a choice list window: the shown choices, their indices, and the line to select
// (the current choice's, else the first, else none).
struct TChoiceLines {
    std::vector<std::string> Lines;
    std::vector<std::int32_t> Indices;
    int Selected = -1;
};
TChoiceLines ChoiceListLines(const TStrValueList& Choices, std::int32_t Current);
