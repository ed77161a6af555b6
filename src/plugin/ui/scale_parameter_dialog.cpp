/*
 * Lets the user pick one parameter and type a percentage, and closes with OK only when both are
 * usable. The constructor adds the names in the order given and preselects the first. Factor
 * parses the edit afresh on each call, and btnOkClick relies on its negative result to recognise
 * unusable text. The dialog scales nothing itself.
 */
#include "plugin/ui/scale_parameter_dialog.h"

#include <charconv>

#include "base/message_boxes.h"
#include "base/string_helpers.h"
#include "controls/ui/key_safe_edit.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"
#include "controls/ui/quick_panel.h"
#include "plugin/ui/dialog_controls.h"

TModalForm_ScaleParameter::TModalForm_ScaleParameter(const std::vector<std::string>& Names, QWidget* Parent)
    : QDialog(Parent, Qt::Tool) {
    setWindowTitle("Scale Parameter");
    setFixedSize(370, 337);
    auto* panel = new TQuickPanel(this);
    panel->setGeometry(0, 0, 370, 337);
    AddLabel(panel, "Param", 8, 8);
    lbParam = new TQuickListBox(panel);
    lbParam->setGeometry(8, 24, 217, 209);
    for (const std::string& name : Names) {
        lbParam->addItem(QString::fromStdString(name));
    }
    // An empty Names leaves no row to select; btnOkClick tests for a current row for that reason.
    if (lbParam->count() > 0) {
        lbParam->setCurrentRow(0);
    }
    AddLabel(panel, "Percentage (0..1000)", 8, 240);
    edtPercent = new TQuickEdit(panel);
    edtPercent->setGeometry(8, 258, 65, 21);
    edtPercent->setText("100");
    AddLabel(panel, "Scales the selected parameter by percentage for all presets.", 8, 296);
    AddLabel(panel, "Mostly used for adjusting gains.", 8, 312);
    btnOk = AddButton(panel, "&Ok", {240, 24, 120, 33});
    btnCancel = AddButton(panel, "&Cancel", {240, 64, 120, 33});
    btnOk->OnClick = [this](QWidget*) { btnOkClick(); };
    btnCancel->OnClick = [this](QWidget*) { reject(); };
}

float TModalForm_ScaleParameter::Factor() const {
    const std::string text = Trim(edtPercent->text().toStdString());
    int percent = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), percent);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // is compared too: "50%" and "12.5" are refused. A number too large for int comes back as an
    // error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        percent = -1;
    }
    return static_cast<float>(percent) * 0.01f;
}

void TModalForm_ScaleParameter::btnOkClick() {
    const float factor = Factor();
    // The lower bound also turns away the -0.01 that stands for unusable text, while a percentage
    // of 0 passes.
    if (factor >= 0 && factor < 10 && lbParam->currentRow() >= 0) {
        accept();
    } else {
        ShowInfo("Select a parameter and check the percentage");
    }
}
