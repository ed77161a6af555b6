/*
 * Builds the dialog that chooses how to record and keeps the choices in the settings ini. The
 * constructor creates the controls, then LoadSettings fills the source list and restores the
 * stored choices, and RecordClick writes them back. Lists are stored as item indexes, so the order
 * of their items is part of the stored format.
 */
#include "shell/ui/wave_recording_dialog.h"

#include "base/ini_helpers.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"
#include "engine/record_sources.h"
#include "shell/ui/dialog_parts.h"

namespace {

constexpr char kRecordingSection[] = "WaveRecording";

// Place is the list's rectangle in the parent's coordinates; the caption goes 18 pixels above it,
// so a list at y 40 has its label at 22. The parent owns both widgets.
TQuickComboBox* AddList(QWidget* parent, const QString& caption, const char* name, const QRect& place,
                        const QStringList& items) {
    auto* label = new TQuickLabel(caption, parent);
    label->setGeometry(place.x(), place.y() - 18, place.width(), 16);
    auto* list = new TQuickComboBox(parent);
    list->setObjectName(name);
    list->setGeometry(place);
    list->addItems(items);
    label->setBuddy(list);
    return list;
}

// A stored item index, or the first item when it lies outside the list.
void SelectStored(TQuickComboBox* list, const char* key) {
    const int index = IniReadInteger(kRecordingSection, key, 0);
    // With the three channel items a stored 2 selects "Stereo", while 3 or -1 falls back to the
    // first item.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : 0);
}

} // namespace

TModalForm_WaveRecording::TModalForm_WaveRecording(QWidget* parent) : TQuickForm(parent) {
    setObjectName("ModalForm_WaveRecording");
    resize(590, 140);
    // Static, so the pointer handed to the buttons stays valid after the constructor returns.
    static constexpr int kHelp = kHelpContext;
    const TQuickDialogButtons buttons = AddQuickDialogButtons(
        *this, "Record...", "Cancel...", [this] { RecordClick(); }, &kHelp);
    btnRecord = buttons.ok;
    btnRecord->setObjectName("btnRecord");
    btnCancel = buttons.cancel;
    btnHelp = buttons.help;

    gbOptions = new TQuickGroupBox(this);
    gbOptions->setObjectName("gbOptions");
    gbOptions->setTitle("Recording Options");
    gbOptions->setGeometry(8, 6, 468, 126);
    cmbxAudioSource = AddList(gbOptions, "Record From", "cmbxAudioSource", QRect(12, 40, 444, 22), {});
    cmbxAudioSource->setMaxVisibleItems(24);
    cmbxChannels = AddList(gbOptions, "Channels", "cmbxChannels", QRect(12, 88, 215, 22),
                           {"Same As Input Source", "Mono", "Stereo"});
    cmbxBits = AddList(gbOptions, "Bits", "cmbxBits", QRect(241, 88, 215, 22),
                       {"Same As Input Source", "8", "16", "32 Bit Integer", "32 Bit Floating Point"});
    cbxNormalize = new TQuickCheckBox("Normalize after recording", gbOptions);
    cbxNormalize->setObjectName("cbxNormalize");
    cbxNormalize->setGeometry(12, 104, 444, 17);
    // Although hidden, the box is still loaded and stored, so the flag in the ini passes through
    // the dialog unchanged.
    cbxNormalize->hide();

    // Must follow the creation of all lists and of btnRecord, which LoadSettings fills and
    // enables.
    LoadSettings();
    SetUpQuickToolWindow(*this, "Wave Recording", size(), btnRecord, btnCancel);
}

void TModalForm_WaveRecording::LoadSettings() {
    cmbxAudioSource->clear();
    // The sources are rebuilt before they are read, and the items follow their order, so an item's
    // index is also the source's index in RecordSourceList.
    RebuildRecordSources();
    for (const TXRecordSource& source : RecordSourceList)
        cmbxAudioSource->addItem(QString::fromStdString(source.Name));
    // Taken before the placeholder text is added, since that item would make the count 1.
    const bool any = cmbxAudioSource->count() > 0;
    if (any) {
        SelectStored(cmbxAudioSource, "Source");
    } else {
        // Recording needs a source: without one there is nothing to start.
        IniWriteInteger(kRecordingSection, "Source", 0);
        cmbxAudioSource->addItem("NO AUDIO SOURCES AVAILABLE - CHECK SOUND DEVICES SETUP");
        cmbxAudioSource->setCurrentIndex(0);
    }
    cmbxAudioSource->setEnabled(any);
    btnRecord->setEnabled(any);
    SelectStored(cmbxChannels, "Channels");
    SelectStored(cmbxBits, "Bits");
    cbxNormalize->setChecked(IniReadBool(kRecordingSection, "Normalize", true));
}

// Stores indexes, not values: "Stereo" and "16" are both written as 2.
void TModalForm_WaveRecording::RecordClick() {
    IniWriteInteger(kRecordingSection, "Source", cmbxAudioSource->currentIndex());
    IniWriteInteger(kRecordingSection, "Channels", cmbxChannels->currentIndex());
    IniWriteInteger(kRecordingSection, "Bits", cmbxBits->currentIndex());
    IniWriteBool(kRecordingSection, "Normalize", cbxNormalize->isChecked());
}
