#pragma once

#include <QRect>
#include <QString>
#include <functional>

class QWidget;
class TQuickButtonX;
class TQuickForm;
class TQuickGroupBox;
class TQuickLabel;
class TQuickPanel;
class TQuickTrackBar;

// The pieces the parameter dialogs are built from, out of the quick controls and placed in
// pixels: named buttons, labels, group boxes, horizontal track bars with ticks, the column of
// buttons at the right and the common set-up of a tool window.
TQuickButtonX* AddQuickButton(QWidget* parent, const QString& caption, const char* name, int x, int y,
                              int width = 90);
TQuickLabel* AddQuickLabel(QWidget* parent, const QString& text, const char* name, const QRect& place);
TQuickGroupBox* AddQuickGroup(QWidget* parent, const QString& caption, const char* name, const QRect& place);
TQuickTrackBar* AddTrackBar(QWidget* parent, int max, int tickInterval, int position, const char* name,
                            const QRect& place);

// The column of buttons on a panel at the right of the dialog: ok closes with OK after onOk
// (when given) ran, cancel closes with Cancel, help (when helpContext is given) runs the help
// command of its current value. Further buttons go below, from NextY, buttonWidth wide.
struct TQuickDialogButtons {
    TQuickButtonX* ok;
    TQuickButtonX* cancel;
    TQuickButtonX* help;
    TQuickPanel* panel;
    int NextY;
};
TQuickDialogButtons AddQuickDialogButtons(TQuickForm& form, const QString& okCaption,
                                          const QString& cancelCaption, std::function<void()> onOk,
                                          const int* helpContext, int buttonWidth = 90);
// A tool window of size with the caption, centred on the screen: Enter, wherever no control
// takes it, clicks ok; Esc clicks cancel.
void SetUpQuickToolWindow(TQuickForm& form, const QString& caption, const QSize& size, TQuickButtonX* ok,
                          TQuickButtonX* cancel);
