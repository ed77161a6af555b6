/*
 * Asks how to paste and remembers the answer. The constructor builds the controls and then loads
 * the stored settings into them; OkClick() stores them again when the choice is confirmed. The
 * caller reads the controls directly after exec().
 */
#include "shell/ui/paste_options_dialog.h"

#include "base/ini_helpers.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_group_box.h"
#include "shell/ui/dialog_parts.h"

namespace {
constexpr char kPasteOptionsSection[] = "SONWICKPASTEOPTIONS";
} // namespace

TfrmPasteOptions::TfrmPasteOptions(QWidget* parent) : TQuickForm(parent) {
    setObjectName("frmPasteOptions");
    resize(330, 112);
    const TQuickDialogButtons buttons = AddQuickDialogButtons(
        *this, "&Ok", "&Cancel", [this] { OkClick(); }, nullptr);
    btnOk = buttons.ok;
    btnCancel = buttons.cancel;
    rgMode = new TQuickRadioGroup(this);
    rgMode->setObjectName("rgMode");
    rgMode->setTitle(" Options ");
    rgMode->SetItems({"Paste Insert", "Paste Replace", "Paste Mix"});
    rgMode->setGeometry(8, 6, 208, 98);
    gbOptions = AddQuickGroup(this, "Options", "gbOptions", QRect(8, 108, 208, 44));
    cbxNormalize = new TQuickCheckBox("Normalize recorded file", gbOptions);
    cbxNormalize->setObjectName("cbxNormalize");
    cbxNormalize->setToolTip("Specifies to optimize the volume of the recording");
    cbxNormalize->setGeometry(10, 20, 190, 17);
    // The check box inside is hidden with its group but still holds the loaded value, which
    // OkClick() writes back and callers can read.
    gbOptions->hide();
    // Must follow the creation of the controls, because it writes into them.
    LoadSettings();
    SetUpQuickToolWindow(*this, "Paste...", size(), btnOk, btnCancel);
}

void TfrmPasteOptions::LoadSettings() {
    cbxNormalize->setChecked(IniReadBool(kPasteOptionsSection, "NORMALIZE", false));
    const int mode = IniReadInteger(kPasteOptionsSection, "MODE", 1);
    // A stored value outside 0 to 2, such as 7, falls back to 1, Paste Replace.
    rgMode->SetItemIndex(mode >= 0 && mode <= 2 ? mode : 1);
}

void TfrmPasteOptions::OkClick() {
    IniWriteBool(kPasteOptionsSection, "NORMALIZE", cbxNormalize->isChecked());
    IniWriteInteger(kPasteOptionsSection, "MODE", rgMode->ItemIndex());
}
