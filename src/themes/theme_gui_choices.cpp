/*
 * Turns a control's choice names into the items of a popup menu or the lines of a list window.
 * Both builders skip blank choices but carry each choice's original index along, so a pick still
 * leads to the right value when earlier choices are hidden. CurrentChoice goes the other way, from
 * a value to the index to mark.
 */
#include "themes/theme_gui_choices.h"

#include <algorithm>
#include <cctype>

#include "platform/rounding.h"
#include "themes/theme_popup_menu.h"

TStrValueList::TStrValueList(const TCtrlChoicesArray& Choices, std::int32_t Count) {
    // Count may exceed the names supplied, so the smaller number wins; a negative Count gives an
    // empty list.
    const std::int32_t n = std::min<std::int32_t>(Count, static_cast<std::int32_t>(Choices.size()));
    for (std::int32_t i = 0; i < n; ++i)
        Add(Choices[i], i);
}

bool TStrValueList::Shown(std::int32_t Index) const {
    const std::string& text = FItems[Index].Str;
    // As unsigned char, bytes above 127 count as visible text; as signed values they would compare
    // below the space.
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c > ' '; });
}

std::int32_t CurrentChoice(float Value, std::int32_t Count) {
    // With 5 choices, 0.5 gives 0.5 * 4 = 2; a single choice gives 0.
    return RoundToInt(static_cast<double>(Value) * (Count - 1));
}

void FillChoiceMenu(TThemePopupMenu& Menu, const TStrValueList& Choices, std::int32_t Current,
                    const std::function<void(std::int32_t Tag)>& OnPick) {
    int shown = 0;
    for (std::int32_t i = 0; i < Choices.Count(); ++i) {
        if (!Choices.Shown(i))
            continue;
        const TStrValueListItem& choice = Choices.Get(i);
        TThemeMenuItem& item = Menu.Items.Add(choice.Str, choice.Value,
                                              [OnPick](TThemeMenuItem& picked) { OnPick(picked.Tag); });
        item.Checked = choice.Value == Current;
        // Only shown items are counted, so blanks do not shorten a column: the 28th shown item
        // (shown == 27) starts the second one.
        item.Break = shown > 0 && shown % kChoiceMenuColumn == 0;
        ++shown;
    }
}

TChoiceLines ChoiceListLines(const TStrValueList& Choices, std::int32_t Current) {
    TChoiceLines lines;
    for (std::int32_t i = 0; i < Choices.Count(); ++i) {
        if (!Choices.Shown(i))
            continue;
        lines.Lines.push_back(Choices.Get(i).Str);
        lines.Indices.push_back(Choices.Get(i).Value);
        // Selected is a position in Lines, not a choice index: if choice 0 is blank and choice 1
        // is current, it is 0.
        if (Choices.Get(i).Value == Current)
            lines.Selected = static_cast<int>(lines.Lines.size()) - 1;
    }
    if (lines.Selected < 0 && !lines.Lines.empty())
        lines.Selected = 0;
    return lines;
}
