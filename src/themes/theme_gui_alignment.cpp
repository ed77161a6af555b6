/*
 * Saves the entry's alignments before overriding those of style A and restores them on
 * destruction; the entry must outlive the object, which holds a reference.
 */
#include "themes/theme_gui_alignment.h"

#include "themes/theme_control.h"

TAlignmentOverride::TAlignmentOverride(TSPThemeControl& Entry, std::uint8_t HAlign, std::uint8_t VAlign)
    : FEntry(Entry) {
    FEntry.PushAlignment();
    if (HAlign != 3)
        FEntry.StyleA->SetHAlign(HAlign);
    if (VAlign != 3)
        FEntry.StyleA->SetVAlign(VAlign);
}

TAlignmentOverride::~TAlignmentOverride() {
    FEntry.PopAlignment();
}
