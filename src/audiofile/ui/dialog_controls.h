#pragma once

#include <QRect>
#include <QString>
#include <functional>

class QWidget;
class TQuickButtonX;
class TQuickGroupBox;
class TQuickLabel;

// The pieces the export dialogs are laid out from, in pixels.
TQuickButtonX* PlaceButton(QWidget* parent, const QString& caption, const char* name, const QRect& place);
TQuickGroupBox* PlaceGroup(QWidget* parent, const QString& title, const char* name, const QRect& place);
TQuickLabel* PlaceLabel(QWidget* parent, const QString& caption, const QRect& place);
// Enter that no control of form takes (a focused button clicks itself) runs onEnter.
void OnEnterKey(QWidget* form, std::function<void()> onEnter);
// "&Help": the help command of the form's help context.
TQuickButtonX* PlaceHelpButton(QWidget* parent, const char* name, const QRect& place, int helpContext);
