/*
 * Builds one form with twin Output and Input groups and moves values between them and the two
 * device lists. BuildGroup makes either side and returns its controls as a TGroup, which
 * LoadGroup, Changed, RefreshReadouts and StoreGroup then work on. Prepare has to run before the
 * form is shown, because the combo boxes are empty until then. Each edit passes through Changed,
 * which limits the latency and refreshes the labels; OK stores both groups while the driver's
 * engine is suspended. fLoading keeps Changed from acting on the form's own updates.
 */
#include "engine/ui/default_sound_setup_dialog.h"

#include "engine/sound_engine.h"
#include "engine/sp_devices.h"
#include "engine/ui/device_setup_values.h"

#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"
#include "controls/ui/track_bar.h"

namespace {

// "Buffer Fine" lists chunk lengths from 4 to 20 samples; item i is length i + 4.
constexpr int kFineFirst = 4;
constexpr int kFineLast = 20;
constexpr int kFineDefaultItem = 2; // "6"

QStringList FineItems() {
    QStringList items;
    for (int length = kFineFirst; length <= kFineLast; ++length)
        items << QString::number(length);
    return items;
}

} // namespace

TAForm_DefaultSoundSetup::TAForm_DefaultSoundSetup(TCustomSPDriver& driver, TSPAudioDevices& inputs,
                                                   TSPAudioDevices& outputs, QWidget* parent)
    : TQuickForm(parent), fDriver(driver), fInputs(inputs), fOutputs(outputs) {
    setObjectName("AForm_DefaultSoundSetup");
    setWindowTitle("Default Sound Driver Setup");
    setFixedSize(640, 318);

    fOutput = BuildGroup("Output", "gbOutput", 8, false);
    fInput = BuildGroup("Input", "gbInput", 270, true);
    // These members point to the same widgets as the two TGroup structs, so a change through
    // either is seen by both.
    cmbxOutputRate = fOutput.Rate;
    tbLatencyBuffers = fOutput.Latency;
    tbBufCount = fOutput.Count;
    lblOutBufCount = fOutput.CountLabel;
    cmBufSize = fOutput.Size;
    lblLatency = fOutput.Readouts.Latency;
    lblBufferDuration = fOutput.Readouts.Duration;
    lblBufferLength = fOutput.Readouts.Length;
    lblBufferSize = fOutput.Readouts.Size;
    cmbxInputRate = fInput.Rate;
    tbInLatencyBuffers = fInput.Latency;
    tbInBufCount = fInput.Count;
    lblInBufCount = fInput.CountLabel;
    cmInBufSize = fInput.Size;
    lblInLatency = fInput.Readouts.Latency;
    lblInBufferDuration = fInput.Readouts.Duration;
    lblInBufferLength = fInput.Readouts.Length;
    lblInBufferSize = fInput.Readouts.Size;

    const TSetupButtons buttons = MakeSetupButtons(
        this, {540, 14}, {"OKBtn", "CancelBtn", "HelpBtn"}, [this] { OKBtnClick(); }, kHelpContext);
    OKBtn = buttons.Ok;
    CancelBtn = buttons.Cancel;
    HelpBtn = buttons.Help;
    btnDefaults = MakeSetupButton(this, "&Defaults", "btnDefaults", {540, 110, 90, 25});
    btnDefaults->hide();
}

TAForm_DefaultSoundSetup::TGroup TAForm_DefaultSoundSetup::BuildGroup(const QString& title, const char* name,
                                                                      int x, bool input) {
    auto* box = MakeSetupGroup(this, title, name, {x, 8, 254, 302});
    // Picks the object name for the side being built; the layout is the same on both apart from
    // the latency label.
    const auto id = [input](const char* output, const char* in) { return input ? in : output; };
    TGroup group{};
    MakeSetupLabel(box, "Sample Rate", id("lblOutputRate", "lblInputRate"), {12, 22, 110, 18});
    group.Rate = MakeSetupCombo(box, {}, id("cmbxOutputRate", "cmbxInputRate"), {130, 20, 110, 24});
    // The input read-out names itself ("Latency :- 79 ms"); the output one is captioned.
    if (input) {
        group.Readouts.Latency = MakeSetupLabel(box, "", "lblInLatency", {12, 54, 228, 18});
    } else {
        MakeSetupLabel(box, "Latency", "lblLatencyCaption", {12, 54, 110, 18});
        group.Readouts.Latency = MakeSetupLabel(box, "", "lblLatency", {110, 54, 130, 18});
        group.Readouts.Latency->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    group.Latency =
        MakeSetupTrackBar(box, id("tbLatencyBuffers", "tbInLatencyBuffers"), 2, 64000, {12, 74, 228, 16});
    MakeSetupLabel(box, "Buffer Coarse", id("lblBufCountCaption", "lblInBufCountCaption"),
                   {12, 100, 110, 18});
    group.CountLabel = MakeSetupLabel(box, "", id("lblOutBufCount", "lblInBufCount"), {130, 100, 110, 18});
    group.CountLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    group.Count = MakeSetupTrackBar(box, id("tbBufCount", "tbInBufCount"), 0, 64000, {12, 120, 228, 16});
    MakeSetupLabel(box, "Buffer Fine", id("lblBufSizeCaption", "lblInBufSizeCaption"), {12, 148, 110, 18});
    group.Size = MakeSetupCombo(box, {}, id("cmBufSize", "cmInBufSize"), {130, 146, 110, 24});
    group.Readouts.Duration =
        MakeSetupLabel(box, "", id("lblBufferDuration", "lblInBufferDuration"), {12, 196, 230, 18});
    group.Readouts.Length =
        MakeSetupLabel(box, "", id("lblBufferLength", "lblInBufferLength"), {12, 220, 230, 18});
    group.Readouts.Size = MakeSetupLabel(box, "", id("lblBufferSize", "lblInBufferSize"), {12, 244, 230, 18});

    // Connected after the controls are made, so setting their ranges calls nothing. Changed reads
    // both groups, and the input one does not exist while the output group is being built.
    for (QSlider* track : {static_cast<QSlider*>(group.Latency), static_cast<QSlider*>(group.Count)})
        connect(track, &QSlider::valueChanged, this, [this] { Changed(); });
    for (QComboBox* combo : {static_cast<QComboBox*>(group.Rate), static_cast<QComboBox*>(group.Size)})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    return group;
}

void TAForm_DefaultSoundSetup::Prepare() {
    // Clearing and refilling the boxes emits index changes, including -1 for an empty box; the
    // guard holds Changed back until both groups are loaded.
    ++fLoading;
    LoadGroup(fOutput, fOutputs);
    LoadGroup(fInput, fInputs);
    --fLoading;
    // Runs after the decrement, or it would return without limiting or showing anything.
    Changed();
}

void TAForm_DefaultSoundSetup::LoadGroup(const TGroup& group, const TSPAudioDevices& devices) {
    group.Rate->clear();
    group.Rate->addItems(SetupRateItems());
    group.Size->clear();
    group.Size->addItems(FineItems());
    group.Count->setValue(devices.BufferCount);
    // Item 0 is length 4, so a stored 10 gives item 6. A stored 25 gives 21, beyond the last item
    // 16, so item 2 is selected, and OK then works with length 6.
    const int item = devices.BufferLength - kFineFirst;
    group.Size->setCurrentIndex(item >= 0 && item <= kFineLast - kFineFirst ? item : kFineDefaultItem);
    group.Latency->setValue(devices.LatencyBuffers);
    // Needs the new count and the new latency in place, so it follows both setValue calls.
    LimitLatencyBar(*group.Count, *group.Latency);
    group.Rate->setCurrentIndex(
        SetupRateIndex(SetupRateItems(), static_cast<int>(devices.Format.nSamplesPerSec)));
}

void TAForm_DefaultSoundSetup::Changed() {
    if (fLoading)
        return;
    // Moving the latency bar emits valueChanged, which comes back here; the raised guard ends that
    // nested call at once.
    ++fLoading;
    // Both groups are handled on each change, whichever one it came from, as the connected signals
    // do not pass that on.
    for (const TGroup* group : {&fOutput, &fInput}) {
        group->CountLabel->setText(QString::number(group->Count->value()));
        LimitLatencyBar(*group->Count, *group->Latency);
    }
    --fLoading;
    RefreshReadouts();
}

void TAForm_DefaultSoundSetup::RefreshReadouts() {
    const int outRate = SetupRateOf(*fOutput.Rate, static_cast<int>(fOutputs.Format.nSamplesPerSec));
    ShowReadouts(fOutput.Readouts,
                 OutputReadouts(fOutput.Count->value(), fOutput.Size->currentIndex() + kFineFirst,
                                fOutput.Latency->value(), outRate));
    const int inRate = SetupRateOf(*fInput.Rate, static_cast<int>(fInputs.Format.nSamplesPerSec));
    // The last two arguments are 2 channels and 2 bytes per sample, matching the 16-bit stereo
    // that StoreGroup sets.
    ShowReadouts(fInput.Readouts,
                 InputReadouts(fInput.Count->value(), fInput.Size->currentIndex() + kFineFirst,
                               fInput.Latency->value(), inRate, 2, 2));
}

void TAForm_DefaultSoundSetup::OKBtnClick() {
    if (TSPSoundEngine* engine = fDriver.Engine) {
        // The suspension covers both stores and the broadcast, and ends with this block, before
        // the form closes.
        TSPSoundEngine::TSuspension suspension(*engine);
        StoreGroup(fOutput, fOutputs, false);
        StoreGroup(fInput, fInputs, true);
        engine->Broadcast(kDevicesChanged);
    }
    done(mrOk);
}

void TAForm_DefaultSoundSetup::StoreGroup(const TGroup& group, TSPAudioDevices& devices, bool input) {
    // Relies on LoadGroup having selected an item: an index of -1 would give length 3, below the
    // shortest choice.
    const int length = group.Size->currentIndex() + kFineFirst;
    // The same three values go through a different helper for input and output, so the flag must
    // match the list passed in.
    const TDeviceGeometry geometry =
        input ? StoredInputGeometry(group.Count->value(), length, group.Latency->value())
              : StoredOutputGeometry(group.Count->value(), length, group.Latency->value());
    StoreDeviceGeometry(devices, geometry);
    StoreDeviceFormat(devices, 2, 16,
                      SetupRateOf(*group.Rate, static_cast<int>(devices.Format.nSamplesPerSec)));
}
