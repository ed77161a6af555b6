#include "shell/ui/paste_options_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/core/ini_helpers.h"
#include "shell/ui/dialog_parts.h"

namespace {
constexpr char kSection[] = "SONWICKPASTEOPTIONS";
} // namespace

TfrmPasteOptions::TfrmPasteOptions(QWidget* parent) : TQuickForm(parent) {
    setObjectName("frmPasteOptions");
    rgMode = new TRadioGroup(" Options ", {"Paste Insert", "Paste Replace", "Paste Mix"}, "rgMode");
    gbOptions = new QGroupBox("Options");
    gbOptions->setObjectName("gbOptions");
    cbxNormalize = new QCheckBox("Normalize recorded file");
    cbxNormalize->setObjectName("cbxNormalize");
    cbxNormalize->setToolTip("Specifies to optimize the volume of the recording");
    (new QVBoxLayout(gbOptions))->addWidget(cbxNormalize);
    gbOptions->hide();

    auto* layout = new QHBoxLayout(this);
    auto* controls = new QVBoxLayout;
    layout->addLayout(controls, 1);
    controls->addWidget(rgMode);
    controls->addWidget(gbOptions);
    rgMode->setMinimumWidth(200);
    const TDialogButtons buttons = AddDialogButtons(
        *this, layout, [this] { OkClick(); }, nullptr);
    btnOk = buttons.ok;
    btnCancel = buttons.cancel;
    buttons.column->addStretch();
    LoadSettings();
    SetUpToolWindow(*this, "Paste...", btnOk);
}

void TfrmPasteOptions::LoadSettings() {
    cbxNormalize->setChecked(IniReadBool(kSection, "NORMALIZE", false));
    const int mode = IniReadInteger(kSection, "MODE", 1);
    rgMode->SetItemIndex(mode >= 0 && mode <= 2 ? mode : 1);
}

void TfrmPasteOptions::OkClick() {
    IniWriteBool(kSection, "NORMALIZE", cbxNormalize->isChecked());
    IniWriteInteger(kSection, "MODE", rgMode->ItemIndex());
    accept();
}
