/*
 * Asks the user for one line of text in a modal window and makes that window the program's input
 * box handler.
 */
#include "shell/ui/input_box_dialog.h"

#include "base/input_box.h"
#include "controls/ui/key_safe_edit.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_label.h"
#include "shell/ui/dialog_parts.h"

TInputBoxForm::TInputBoxForm(const QString& caption, const QString& prompt, const QString& text,
                             QWidget* parent)
    : TQuickForm(parent) {
    setObjectName("InputBox");
    resize(390, 76);
    const TQuickDialogButtons buttons = AddQuickDialogButtons(*this, "&Ok", "&Cancel", {}, nullptr);
    btnOk = buttons.ok;
    btnCancel = buttons.cancel;
    lblPrompt = AddQuickLabel(this, prompt, "lblPrompt", QRect(10, 10, 264, 16));
    edValue = new TQuickEdit(this);
    edValue->setObjectName("edValue");
    edValue->setGeometry(10, 34, 264, 22);
    edValue->setText(text);
    // Comes last because it takes the two buttons and the size set above.
    SetUpQuickToolWindow(*this, caption, size(), btnOk, btnCancel);
}

QString TInputBoxForm::Text() const {
    return edValue->text();
}

void TInputBoxForm::showEvent(QShowEvent* event) {
    TQuickForm::showEvent(event);
    // Runs at each show, so the preset text is selected again whenever the box appears.
    edValue->setFocus();
    edValue->selectAll();
}

void InstallInputBox() {
    SetInputBoxHandler({[](const std::string& caption, const std::string& prompt, std::string& text) {
        TInputBoxForm box(QString::fromStdString(caption), QString::fromStdString(prompt),
                          QString::fromStdString(text));
        // The caller's text is written only after OK; any other way out leaves it untouched and
        // returns false.
        if (box.exec() != mrOk) {
            return false;
        }
        // Text is read while the box, a local object, still exists.
        text = box.Text().toStdString();
        return true;
    }});
}
