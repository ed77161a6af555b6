#pragma once

#include <QRect>

class QWidget;
class TQuickButtonX;
class TQuickLabel;

// The small pieces the plug-in dialogs are laid out from.
TQuickButtonX* AddButton(QWidget* Parent, const char* Caption, QRect Bounds);
// A label sized to its caption at Left, Top.
TQuickLabel* AddLabel(QWidget* Parent, const char* Caption, int Left, int Top);
