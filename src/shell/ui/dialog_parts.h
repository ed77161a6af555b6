#pragma once

#include <QGroupBox>
#include <QString>
#include <functional>

class QBoxLayout;
class QButtonGroup;
class QDialog;
class QLabel;
class QPushButton;
class QSlider;

// The pieces the parameter dialogs are built from: named buttons, track bars with ticks, a group
// of radio buttons with an item index, and the common set-up of a tool window.
QPushButton* AddButton(QBoxLayout* layout, const QString& caption, const char* name);
QSlider* MakeTrackBar(int max, int tickInterval, int position, const char* name);
QLabel* MakeLabel(const QString& text, const char* name);
// A tool window with the caption; OK is the default button, so Enter is OK and Esc Cancel.
void SetUpToolWindow(QDialog& dialog, const QString& caption, QPushButton* ok);

// The column of buttons at the dialog's right: "&Ok" runs onOk (accept when empty), "&Cancel"
// rejects, and "&Help", when helpContext is given, runs the help command of its current value.
struct TDialogButtons {
    QPushButton* ok;
    QPushButton* cancel;
    QPushButton* help;
    QBoxLayout* column;
};
TDialogButtons AddDialogButtons(QDialog& dialog, QBoxLayout* layout, std::function<void()> onOk,
                                const int* helpContext);

class TRadioGroup : public QGroupBox {
public:
    TRadioGroup(const QString& caption, const QStringList& items, const char* name);
    int ItemIndex() const;
    void SetItemIndex(int index);
    QButtonGroup* Buttons() const { return buttons_; }

private:
    QButtonGroup* buttons_;
};

class TQuickButtonX;
class TQuickForm;
class TQuickPanel;

// The column of buttons on a panel at the right of a dialog built from the quick controls: ok
// closes with OK after onOk (when given) ran, cancel closes with Cancel, help (when helpContext
// is given) runs the help command of its current value. Further buttons go below at NextY.
struct TQuickDialogButtons {
    TQuickButtonX* ok;
    TQuickButtonX* cancel;
    TQuickButtonX* help;
    TQuickPanel* panel;
    int NextY;
};
TQuickDialogButtons AddQuickDialogButtons(TQuickForm& form, const QString& okCaption,
                                          const QString& cancelCaption, std::function<void()> onOk,
                                          const int* helpContext);
TQuickButtonX* AddQuickButton(QWidget* parent, const QString& caption, const char* name, int x, int y);
// A tool window of size with the caption, centred on the screen: Enter, wherever no control
// takes it, clicks ok; Esc clicks cancel.
void SetUpQuickToolWindow(TQuickForm& form, const QString& caption, const QSize& size, TQuickButtonX* ok,
                          TQuickButtonX* cancel);
