#pragma once

#include <QRect>
#include <QString>

#include <cstddef>
#include <string>

class QWidget;
class TQuickButtonX;
class TQuickLabel;

// The small pieces the plug-in dialogs are laid out from.
TQuickButtonX* AddButton(QWidget* Parent, const char* Caption, QRect Bounds);
// A label sized to its caption at Left, Top.
TQuickLabel* AddLabel(QWidget* Parent, const char* Caption, int Left, int Top);
// The first Length characters of Text.
QString LeftText(const std::string& Text, std::size_t Length);
