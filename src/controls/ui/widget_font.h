#pragma once

#include "controls/colors.h"
#include "controls/quick_defaults.h"

class QWidget;

// A control's font record lives in its Qt font and its text colour in the palette's window
// text, so children that take their parent's font get both.
void SetQuickFont(QWidget* widget, const TQuickFont& font);
TColor FontColorOf(const QWidget* widget);
void SetFontColor(QWidget* widget, TColor color);
// Drops the control's own font and text colour so it takes its parent's again.
void UseParentFont(QWidget* widget);
