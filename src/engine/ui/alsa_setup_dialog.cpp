/*
 * Builds the ALSA setup form in code and carries values between its controls and the two device
 * lists it holds by reference. The constructor makes the pages and wires the change signals;
 * Prepare must then run before the form is shown, as it fills the rate boxes and device lines.
 * While the user edits, the handlers limit the latency and RefreshReadouts recomputes the labels
 * without touching the lists. OK runs Button3Click, which writes the settings back through Store.
 * fLoading is the shared guard: above zero, the change handlers and RefreshReadouts do nothing.
 */
#include "engine/ui/alsa_setup_dialog.h"

#include "base/message_boxes.h"
#include "engine/ds_devices.h"
#include "engine/sound_engine.h"
#include "engine/sp_devices.h"
#include "engine/ui/device_setup_picture.h"
#include "engine/ui/device_setup_values.h"

#include "controls/ui/audio_edit.h"
#include "controls/ui/child_aligner.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"
#include "controls/ui/quick_notebook.h"
#include "controls/ui/quick_panel.h"
#include "controls/ui/track_bar.h"

#include <QLabel>

namespace {

void FillDevices(TQuickListBox& list, const TSPAudioDevices& devices) {
    // Line i stands for Devices[i], as one item is added per device in list order;
    // StoreActiveDevices and Prepare rely on this match. The list must be empty beforehand, so
    // Prepare clears it first.
    for (const auto& device : devices.Devices)
        list.addItem(QString::fromStdString(device->GetName()));
}

// Each device active exactly when its line is selected.
void StoreActiveDevices(const TQuickListBox& list, TSPAudioDevices& devices) {
    for (std::size_t i = 0; i < devices.Devices.size(); ++i) {
        const QListWidgetItem* item = list.item(static_cast<int>(i));
        // A device without a line gets a null item and becomes inactive.
        devices.Devices[i]->Active = item && item->isSelected();
    }
}

bool AnySelected(const TQuickListBox& list) {
    return !list.selectedItems().isEmpty();
}

// The exclusive flag belongs to the ALSA lists; other lists have none.
TDSoundDevices* ExclusiveList(TSPAudioDevices& devices) {
    // The cast gives null for a list of another type, and the callers then leave the exclusive
    // flag alone.
    return dynamic_cast<TDSoundDevices*>(&devices);
}

} // namespace

TAForm_DirectSound::TAForm_DirectSound(TCustomSPDriver& driver, TSPAudioDevices& inputs,
                                       TSPAudioDevices& outputs, QWidget* parent)
    : TQuickForm(parent), fDriver(driver), fInputs(inputs), fOutputs(outputs) {
    setObjectName("AForm_DirectSound");
    setWindowTitle("ALSA Setup");
    setFixedSize(640, 366);

    ButtonPanel = new TQuickPanel(this);
    ButtonPanel->setObjectName("ButtonPanel");
    ButtonPanel->resize(106, height());
    // The panel takes 106 of the 640 pixels, which leaves 534 for the pages; their right-hand
    // groups end at 258 + 266 = 524.
    SetAlign(ButtonPanel, alRight);
    const TSetupButtons buttons = MakeSetupButtons(
        ButtonPanel, {8, 8}, {"btnOk", "btnCancel", "btnHelp"}, [this] { Button3Click(); }, kHelpContext);
    btnOk = buttons.Ok;
    btnCancel = buttons.Cancel;
    btnHelp = buttons.Help;

    Notebook = new TQuickNotebook(this);
    Notebook->setObjectName("Notebook");
    SetAlign(Notebook, alClient);
    Notebook->SetPages({"ALSA Output", "ALSA Input", "About"});
    // The page numbers follow the order of the names given to SetPages.
    BuildOutputPage(Notebook->Pages().GetObject(0));
    BuildInputPage(Notebook->Pages().GetObject(1));
    BuildAboutPage(Notebook->Pages().GetObject(2));
    Notebook->SetPageIndex(0);
}

void TAForm_DirectSound::BuildOutputPage(QWidget* page) {
    MakeSetupLabel(page, "Output Device", "lblOutputDevice", {8, 6, 240, 18});
    lbOutput = MakeSetupList(page, "lbOutput", {8, 24, 240, 118});
    // One output device at most can be chosen, while the input list lets several be marked.
    lbOutput->setSelectionMode(QAbstractItemView::SingleSelection);
    MakeSetupLabel(page, "Sample Rate", "lblOutputRate", {8, 150, 100, 18});
    cbxOutputRate = MakeSetupCombo(page, {}, "cbxOutputRate", {8, 168, 110, 24});
    MakeSetupLabel(page, "Bits", "lblOutBits", {130, 150, 100, 18});
    cbOutBits = MakeSetupCombo(page, {"8", "16", "32"}, "cbOutBits", {130, 168, 118, 24});
    const TPollTimerEdits timer =
        MakePollTimerGroup(page, {8, 200, 240, 76}, {"gbOutTimer", "aeTimerInterval", "aeTimerResolution"});
    aeTimerInterval = timer.Interval;
    aeTimerResolution = timer.Resolution;
    cbxExclusive = MakeSetupCheckBox(page, "Exclusive", "cbxExclusive", {8, 284, 120, 17});
    // The box stays hidden and disabled but still carries the flag: Prepare sets it from the list
    // and Store writes the same value back, so a setup leaves Exclusive unchanged.
    cbxExclusive->hide();
    cbxExclusive->setEnabled(false);

    auto* buffers = MakeSetupGroup(page, "Buffers", "gbOutBuffers", {258, 6, 266, 270});
    MakeSetupLabel(buffers, "Lock Count", "lblBufCount", {12, 20, 240, 18});
    tbBufCount = MakeSetupTrackBar(buffers, "tbBufCount", 0, 64000, {12, 38, 240, 16});
    MakeSetupLabel(buffers, "Lock Length", "lblBufSize", {12, 62, 240, 18});
    tbBufSize = MakeSetupTrackBar(buffers, "tbBufSize", 4, 20, {12, 80, 240, 16});
    MakeSetupLabel(buffers, "Latency ", "lblLatencyCaption", {12, 104, 120, 18});
    lblLatency = MakeSetupLabel(buffers, "", "lblLatency", {140, 104, 112, 18});
    lblLatency->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tbLatencyBuffers = MakeSetupTrackBar(buffers, "tbLatencyBuffers", 2, 64000, {12, 122, 240, 16});
    lblBufferDuration = MakeSetupLabel(buffers, "", "lblBufferDuration", {12, 160, 240, 18});
    lblBufferLength = MakeSetupLabel(buffers, "", "lblBufferLength", {12, 184, 240, 18});
    lblBufferSize = MakeSetupLabel(buffers, "", "lblBufferSize", {12, 208, 240, 18});

    // The signals are connected last because RefreshReadouts reads controls of both pages, and
    // those of the input page do not exist yet. A control that changes while it is being set up
    // above thus calls nothing.
    connect(lbOutput, &QListWidget::itemSelectionChanged, this, [this] { RefreshReadouts(); });
    connect(cbxOutputRate, &QComboBox::currentIndexChanged, this, [this] { RefreshReadouts(); });
    connect(tbBufSize, &QSlider::valueChanged, this, [this] { RefreshReadouts(); });
    // Lock count and latency depend on each other, so both bars go through the handler that
    // applies the limit before the labels are refreshed.
    connect(tbBufCount, &QSlider::valueChanged, this, [this] { aeBufCountChange(); });
    connect(tbLatencyBuffers, &QSlider::valueChanged, this, [this] { aeBufCountChange(); });
}

void TAForm_DirectSound::BuildInputPage(QWidget* page) {
    MakeSetupLabel(page, "Input Devices", "lblInputDevices", {8, 6, 240, 18});
    lbInput = MakeSetupList(page, "lbInput", {8, 24, 240, 118});
    lbInput->setSelectionMode(QAbstractItemView::MultiSelection);
    MakeSetupLabel(page, "Sample Rate", "lblInputRate", {8, 150, 76, 18});
    cbxInputRate = MakeSetupCombo(page, {}, "cbxInputRate", {8, 168, 76, 24});
    MakeSetupLabel(page, "Bits", "lblInBitrate", {90, 150, 70, 18});
    cbInBitrate = MakeSetupCombo(page, {"8", "16", "32"}, "cbInBitrate", {90, 168, 70, 24});
    MakeSetupLabel(page, "Channels", "lblChannels", {166, 150, 82, 18});
    cbChannels = MakeSetupCombo(page, {"Mono", "Stereo"}, "cbChannels", {166, 168, 82, 24});
    const TPollTimerEdits timer = MakePollTimerGroup(
        page, {8, 200, 240, 76}, {"gbInTimer", "aeInTimerInterval", "aeInTimerResolution"});
    aeInTimerInterval = timer.Interval;
    aeInTimerResolution = timer.Resolution;

    auto* buffers = MakeSetupGroup(page, "Buffers", "gbInBuffers", {258, 6, 266, 270});
    MakeSetupLabel(buffers, "Lock Count", "lblInBufCount", {12, 22, 120, 18});
    aeInBufCount = MakeSetupValueEdit(buffers, "aeInBufCount", 10, 4096, {150, 20, 100, 20});
    MakeSetupLabel(buffers, "Lock Length", "lblInBufSize", {12, 48, 120, 18});
    aeInBufSize = MakeSetupValueEdit(buffers, "aeInBufSize", 1, kMaxInputBufferLength, {150, 46, 100, 20});
    MakeSetupLabel(buffers, "Latency Offset", "lblInLatencyBuffers", {12, 74, 120, 18});
    aeInLatencyBuffers = MakeSetupValueEdit(buffers, "aeInLatencyBuffers", 1, 4096, {150, 72, 100, 20});
    lblInputLatency = MakeSetupLabel(buffers, "", "lblInputLatency", {12, 136, 240, 18});
    lblInBufferDuration = MakeSetupLabel(buffers, "", "lblInBufferDuration", {12, 160, 240, 18});
    lblInBufferLength = MakeSetupLabel(buffers, "", "lblInBufferLength", {12, 184, 240, 18});
    lblInBufferSize = MakeSetupLabel(buffers, "", "lblInBufferSize", {12, 208, 240, 18});

    connect(lbInput, &QListWidget::itemSelectionChanged, this, [this] { RefreshReadouts(); });
    // The rate, bits and channels change only the computed durations and sizes, not the latency
    // limit, so they go straight to RefreshReadouts.
    for (TQuickComboBox* combo : {cbxInputRate, cbInBitrate, cbChannels})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { RefreshReadouts(); });
    aeInBufSize->OnChange = [this](QWidget*) { RefreshReadouts(); };
    // Both edits can break the rule between count and latency, so either one triggers the limit.
    aeInBufCount->OnChange = [this](QWidget*) { aeInLatencyBuffersChange(); };
    aeInLatencyBuffers->OnChange = [this](QWidget*) { aeInLatencyBuffersChange(); };
}

void TAForm_DirectSound::BuildAboutPage(QWidget* page) {
    auto* picture = new QLabel(page);
    picture->setObjectName("imgAbout");
    picture->setGeometry(8, 8, 128, 128);
    picture->setPixmap(QPixmap::fromImage(DeviceSetupPicture(128)));
    auto* text = MakeSetupLabel(
        page,
        "The ALSA driver plays through one output device and records from any number of capture devices "
        "of the sound cards that ALSA lists.\n\n"
        "Each device is driven by a polling timer: every timer period the driver looks how far the card "
        "has played or recorded and moves that many samples in chunks of the lock length. The lock count "
        "is the number of chunks in the device's ring buffer, and the latency is the number of chunks "
        "written ahead of the play position.\n\n"
        "A larger latency plays safely on a busy machine; a smaller one answers faster.",
        "lblAbout", {146, 8, 378, 268});
    // Without wrapping, each paragraph would run on in one line past the 378 pixels of the label.
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TAForm_DirectSound::Prepare() {
    // Clearing and filling the controls emits change signals. The guard stops the handlers from
    // limiting or showing a half-loaded mix of old and new values; RefreshReadouts runs once at
    // the end instead.
    ++fLoading;
    const QStringList rates = SetupRateItems();
    cbxOutputRate->clear();
    cbxOutputRate->addItems(rates);
    cbxInputRate->clear();
    cbxInputRate->addItems(rates);

    lbOutput->clear();
    FillDevices(*lbOutput, fOutputs);
    for (std::size_t i = 0; i < fOutputs.Devices.size(); ++i) {
        // The list takes a single selection, so the first active device wins. If more were active,
        // OK would leave just the selected one active.
        if (fOutputs.Devices[i]->Active) {
            lbOutput->setCurrentRow(static_cast<int>(i));
            break;
        }
    }
    tbBufCount->setValue(fOutputs.BufferCount);
    tbBufSize->setValue(fOutputs.BufferLength);
    tbLatencyBuffers->setValue(fOutputs.LatencyBuffers);
    // The limit comes after both bars are set, since it works on the new count and the new latency
    // together.
    LimitLatencyBar(*tbBufCount, *tbLatencyBuffers);
    if (const TDSoundDevices* list = ExclusiveList(fOutputs))
        cbxExclusive->setChecked(list->Exclusive);
    cbxOutputRate->setCurrentIndex(SetupRateIndex(rates, static_cast<int>(fOutputs.Format.nSamplesPerSec)));
    aeTimerInterval->SetValue(fOutputs.TimerPeriod);
    aeTimerResolution->SetValue(fOutputs.TimerResolution);
    cbOutBits->setCurrentIndex(fOutputs.Format.wBitsPerSample / 8 - 1);

    lbInput->clear();
    FillDevices(*lbInput, fInputs);
    for (std::size_t i = 0; i < fInputs.Devices.size(); ++i)
        lbInput->item(static_cast<int>(i))->setSelected(fInputs.Devices[i]->Active);
    cbxInputRate->setCurrentIndex(SetupRateIndex(rates, static_cast<int>(fInputs.Format.nSamplesPerSec)));
    aeInBufCount->SetValue(fInputs.BufferCount);
    aeInBufSize->SetValue(fInputs.BufferLength);
    aeInLatencyBuffers->SetValue(fInputs.LatencyBuffers);
    ApplyInputLatencyLimit();
    aeInTimerInterval->SetValue(fInputs.TimerPeriod);
    aeInTimerResolution->SetValue(fInputs.TimerResolution);
    const int bits = fInputs.Format.wBitsPerSample;
    // The box is set by its text. A depth without an item, such as 24, is shown as 16, and OK then
    // stores 16.
    cbInBitrate->setCurrentText(bits == 8 || bits == 32 ? QString::number(bits) : "16");
    // Any channel count other than 1 shows as Stereo, so OK stores it as 2.
    cbChannels->setCurrentIndex(fInputs.Format.nChannels == 1 ? 0 : 1);
    --fLoading;
    // This must follow the decrement: with fLoading still above zero the call would return at once
    // and the labels would keep their old text.
    RefreshReadouts();
}

// The value edits hold their own ranges, so the limit only ever lowers the latency.
void TAForm_DirectSound::ApplyInputLatencyLimit() {
    const int count = aeInBufCount->GetIntValue();
    const int latency = aeInLatencyBuffers->GetIntValue();
    // With a count of 20 the check starts at 17: a latency of 16 stays as it is, while 17 or more
    // is replaced by what LimitLatencyBuffers returns.
    if (latency >= count - 3)
        aeInLatencyBuffers->SetValue(LimitLatencyBuffers(count, latency));
}

int TAForm_DirectSound::InputChannels() const {
    // Index 0 is Mono; Stereo and also no selection (-1) count as 2 channels.
    return cbChannels->currentIndex() == 0 ? 1 : 2;
}

int TAForm_DirectSound::InputBits() const {
    // With nothing selected the text would be empty and convert to 0, so 16 is used.
    return cbInBitrate->currentIndex() < 0 ? 16 : cbInBitrate->currentText().toInt();
}

void TAForm_DirectSound::RefreshReadouts() {
    if (fLoading)
        return;
    const int outRate = SetupRateOf(*cbxOutputRate, static_cast<int>(fOutputs.Format.nSamplesPerSec));
    ShowReadouts({lblLatency, lblBufferDuration, lblBufferLength, lblBufferSize},
                 OutputReadouts(tbBufCount->value(), tbBufSize->value(), tbLatencyBuffers->value(), outRate));
    const int inRate = SetupRateOf(*cbxInputRate, static_cast<int>(fInputs.Format.nSamplesPerSec));
    // The last argument is in bytes per sample, so 16 bits go in as 16 / 8 = 2.
    ShowReadouts({lblInputLatency, lblInBufferDuration, lblInBufferLength, lblInBufferSize},
                 InputReadouts(aeInBufCount->GetIntValue(), aeInBufSize->GetIntValue(),
                               aeInLatencyBuffers->GetIntValue(), inRate, InputChannels(), InputBits() / 8));
}

void TAForm_DirectSound::aeBufCountChange() {
    if (fLoading)
        return;
    // LimitLatencyBar may move the latency bar, whose signal leads back here; the raised guard
    // makes that nested call return at once.
    ++fLoading;
    LimitLatencyBar(*tbBufCount, *tbLatencyBuffers);
    --fLoading;
    RefreshReadouts();
}

void TAForm_DirectSound::aeInLatencyBuffersChange() {
    if (fLoading)
        return;
    ApplyInputLatencyLimit();
    RefreshReadouts();
}

void TAForm_DirectSound::Button3Click() {
    // Answering no keeps the dialog open with nothing stored, so the user can still pick a device.
    if (!AnySelected(*lbOutput) && !AskYesNo("No output device selected ! Continue anyway?"))
        return;
    if (!AnySelected(*lbInput) && !AskYesNo("No input device selected ! Continue anyway?"))
        return;
    if (TSPSoundEngine* engine = fDriver.Engine) {
        // The suspension lasts to the end of this block, so both the changes to the lists and the
        // broadcast happen inside it, and the form closes after it has ended.
        TSPSoundEngine::TSuspension suspension(*engine);
        Store();
        engine->Broadcast(kDevicesChanged);
    } else {
        // Without an engine there is nothing to suspend or tell, and the lists are simply changed.
        Store();
    }
    done(mrOk);
}

// Output is always 16-bit stereo: the bits box is shown but not read.
void TAForm_DirectSound::Store() {
    StoreActiveDevices(*lbOutput, fOutputs);
    if (TDSoundDevices* list = ExclusiveList(fOutputs))
        list->SetExclusive(cbxExclusive->isChecked());
    StoreDeviceGeometry(
        fOutputs, StoredOutputGeometry(tbBufCount->value(), tbBufSize->value(), tbLatencyBuffers->value()));
    StoreDeviceFormat(fOutputs, 2, 16,
                      SetupRateOf(*cbxOutputRate, static_cast<int>(fOutputs.Format.nSamplesPerSec)));
    fOutputs.SetTimerPeriod(aeTimerInterval->GetIntValue());
    fOutputs.SetTimerResolution(aeTimerResolution->GetIntValue());

    StoreActiveDevices(*lbInput, fInputs);
    StoreDeviceGeometry(fInputs, StoredInputGeometry(aeInBufCount->GetIntValue(), aeInBufSize->GetIntValue(),
                                                     aeInLatencyBuffers->GetIntValue()));
    // Unlike output, recording keeps the chosen channels and bits, so Mono at 8 bits is stored as
    // 1 and 8.
    StoreDeviceFormat(fInputs, InputChannels(), InputBits(),
                      SetupRateOf(*cbxInputRate, static_cast<int>(fInputs.Format.nSamplesPerSec)));
    fInputs.SetTimerPeriod(aeInTimerInterval->GetIntValue());
    fInputs.SetTimerResolution(aeInTimerResolution->GetIntValue());
}
