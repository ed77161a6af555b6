/*
 * Builds the dialog for a finished recording and keeps its two choices. The constructor reads them
 * from the ini and from gWaveOptions, and OkClick writes both back. Cancel is given no handler, so
 * it stores nothing.
 */
#include "shell/ui/stop_record_dialog.h"

#include <algorithm>

#include "base/ini_helpers.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_group_box.h"
#include "options/wave_options.h"
#include "shell/ui/dialog_parts.h"

namespace {
constexpr char kStopRecordSection[] = "DONERECORD";
} // namespace

TfrmStopRecord::TfrmStopRecord(QWidget* parent) : TQuickForm(parent) {
    setObjectName("frmStopRecord");
    resize(480, 150);
    const TQuickDialogButtons buttons = AddQuickDialogButtons(
        *this, "&Ok", "&Cancel", [this] { OkClick(); }, nullptr);
    btnOk = buttons.ok;
    btnCancel = buttons.cancel;

    cbxNormalize = new TQuickCheckBox("Normalize recorded file (Maximum Amplitude)", this);
    cbxNormalize->setObjectName("cbxNormalize");
    cbxNormalize->setToolTip("Specifies to optimize the volume of the recording");
    cbxNormalize->setGeometry(12, 10, 340, 17);
    rgMode = new TQuickRadioGroup(this);
    rgMode->setObjectName("rgMode");
    rgMode->setTitle("Recording Mode ");
    rgMode->SetItems({"Insert - Recorded wave inserted at position",
                      "Replace - Overwrite wave with recorded wave at position",
                      "Mix - Mix the existing wave with the recorded wave"});
    rgMode->setGeometry(8, 36, 358, 104);

    // RecordMode is read just below, so the options have to exist even when nothing has created
    // them yet.
    if (!gWaveOptions)
        CreateWaveOptions();
    // Ticked when the ini holds no value yet.
    cbxNormalize->setChecked(IniReadBool(kStopRecordSection, "NORMALIZE", true));
    rgMode->SetItemIndex(gWaveOptions->RecordMode);
    SetUpQuickToolWindow(*this, "Recording Complete", size(), btnOk, btnCancel);
}

void TfrmStopRecord::OkClick() {
    IniWriteBool(kStopRecordSection, "NORMALIZE", cbxNormalize->isChecked());
    // A negative index becomes 0, the Insert mode; cast directly, -1 would turn into 255 in the
    // uint8_t.
    gWaveOptions->SetRecordMode(static_cast<uint8_t>(std::max(rgMode->ItemIndex(), 0)));
}
