#pragma once

#include <QString>
#include <string>

#include "controls/ui/quick_form.h"

class TQuickButtonX;
class TQuickEdit;
class TQuickLabel;

// The one-line question of the commands that ask for a value: caption, prompt, an edit preset
// with the current text (selected, so typing replaces it), OK and Cancel. Enter is OK, Esc is
// Cancel.
class TInputBoxForm : public TQuickForm {
    Q_OBJECT
public:
    TInputBoxForm(const QString& caption, const QString& prompt, const QString& text,
                  QWidget* parent = nullptr);

    QString Text() const;

    TQuickLabel* lblPrompt;
    TQuickEdit* edValue;
    TQuickButtonX* btnOk;
    TQuickButtonX* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
};

// Installs the box as the program's input box.
void InstallInputBox();
