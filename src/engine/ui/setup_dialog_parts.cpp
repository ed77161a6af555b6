/*
 * Builds the controls shared by the driver setup dialogs and moves values between controls and a
 * device list. The Make functions create a control under the given parent, set what is particular
 * to its kind and hand it to Place, which names and positions it. The other functions read a rate
 * from a combo, fill read-out labels or store settings into a device list. No state is kept here;
 * the parent widget owns the controls through Qt, so callers hold plain pointers.
 */
#include "engine/ui/setup_dialog_parts.h"

#include "engine/sp_devices.h"
#include "engine/ui/device_setup_values.h"

#include "base/help_command.h"
#include "controls/ui/audio_edit.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_lists.h"
#include "controls/ui/track_bar.h"

namespace {

// Returns the pointer with its own type, so a Make function can end with this call. The rectangle
// is relative to the control's parent, not to the dialog.
template <class Control> Control* Place(Control* control, const char* name, const QRect& place) {
    control->setObjectName(name);
    control->setGeometry(place);
    return control;
}

} // namespace

TQuickButtonX* MakeSetupButton(QWidget* parent, const QString& caption, const char* name,
                               const QRect& place) {
    auto* button = new TQuickButtonX(parent);
    button->SetCaption(caption);
    return Place(button, name, place);
}

TQuickLabel* MakeSetupLabel(QWidget* parent, const QString& caption, const char* name, const QRect& place) {
    return Place(new TQuickLabel(caption, parent), name, place);
}

TQuickCheckBox* MakeSetupCheckBox(QWidget* parent, const QString& caption, const char* name,
                                  const QRect& place) {
    return Place(new TQuickCheckBox(caption, parent), name, place);
}

TQuickGroupBox* MakeSetupGroup(QWidget* parent, const QString& title, const char* name, const QRect& place) {
    auto* group = new TQuickGroupBox(parent);
    group->setTitle(title);
    return Place(group, name, place);
}

// Sets the limits only; the caller fills in the value afterwards.
TAudioEdit* MakeSetupValueEdit(QWidget* parent, const char* name, int min, int max, const QRect& place) {
    auto* edit = new TAudioEdit(parent);
    edit->SetAudioEditKind(aekNormal);
    edit->SetMinValue(min);
    edit->SetMaxValue(max);
    return Place(edit, name, place);
}

TQuickTrackBar* MakeSetupTrackBar(QWidget* parent, const char* name, int min, int max, const QRect& place) {
    auto* track = new TQuickTrackBar(parent);
    track->setRange(min, max);
    return Place(track, name, place);
}

TQuickComboBox* MakeSetupCombo(QWidget* parent, const QStringList& items, const char* name,
                               const QRect& place) {
    auto* combo = new TQuickComboBox(parent);
    combo->addItems(items);
    return Place(combo, name, place);
}

TQuickListBox* MakeSetupList(QWidget* parent, const char* name, const QRect& place) {
    return Place(new TQuickListBox(parent), name, place);
}

QStringList SetupRateItems() {
    return {"11025", "22050", "44100", "48000", "96000"};
}

// Compares the whole text of the number: with SetupRateItems, 44100 gives 2 and 32000 gives -1,
// which as a combo index means no selection.
int SetupRateIndex(const QStringList& items, int rate) {
    return static_cast<int>(items.indexOf(QString::number(rate)));
}

// Reads the rate from the text, not from the position, so it works with whatever rate list the
// combo holds. Text that is not a whole number also gives the fallback.
int SetupRateOf(const TQuickComboBox& combo, int fallback) {
    bool ok = false;
    const int rate = combo.currentText().toInt(&ok);
    return ok && combo.currentIndex() >= 0 ? rate : fallback;
}

// The slider clamps the limited value to its own range and, when the value changes, emits
// valueChanged, so slots connected to the latency bar run during this call.
void LimitLatencyBar(const QSlider& count, QSlider& latency) {
    latency.setValue(LimitLatencyBuffers(count.value(), latency.value()));
}

// All four labels are used without a check, so each pointer must be set.
void ShowReadouts(const TReadoutLabels& labels, const TReadouts& values) {
    labels.Latency->setText(QString::fromStdString(values.Latency));
    labels.Duration->setText(QString::fromStdString(values.Duration));
    labels.Length->setText(QString::fromStdString(values.Length));
    labels.Size->setText(QString::fromStdString(values.Size));
}

void StoreDeviceGeometry(TSPAudioDevices& devices, const TDeviceGeometry& geometry) {
    devices.SetBufferLength(geometry.BufferLength);
    devices.SetBufferCount(geometry.BufferCount);
    devices.SetLatencyBuffers(geometry.LatencyBuffers);
}

// Takes bits before rate, while MakeWaveFormat takes rate before bits; as all are ints, the
// compiler will not notice a swap. The rate goes both into Format and through SetSampleRate, so
// the two stay equal.
void StoreDeviceFormat(TSPAudioDevices& devices, int channels, int bits, int rate) {
    MakeWaveFormat(channels, rate, bits, devices.Format);
    devices.SetSampleRate(rate, -1);
}

TSetupButtons MakeSetupButtons(QWidget* parent, QPoint at, const char* const (&names)[3],
                               std::function<void()> onOk, int helpContext) {
    // Rows are 32 pixels apart and buttons 25 high, leaving a gap of 7: from y = 12 the buttons
    // start at 12, 44 and 76.
    const auto place = [at](int row) { return QRect(at.x(), at.y() + row * 32, 90, 25); };
    TSetupButtons buttons{MakeSetupButton(parent, "&Ok", names[0], place(0)),
                          MakeSetupButton(parent, "&Cancel", names[1], place(1)),
                          MakeSetupButton(parent, "&Help", names[2], place(2))};
    buttons.Ok->SetDefault(true);
    // Ok gets no modal result, unlike Cancel, so the dialog stays open until onOk closes it. onOk
    // is called unchecked and must not be empty.
    buttons.Ok->OnClick = [onOk = std::move(onOk)](QWidget*) { onOk(); };
    buttons.Cancel->SetModalResult(mrCancel);
    buttons.Cancel->SetCancel(true);
    buttons.Help->OnClick = [helpContext](QWidget*) { RunHelpCommand(helpContext); };
    return buttons;
}

// The labels and edits are children of the box, so their rectangles count from its corner and they
// move with it. The box itself is not returned; it can be found by its object name.
TPollTimerEdits MakePollTimerGroup(QWidget* parent, const QRect& place, const char* const (&names)[3]) {
    auto* timer = MakeSetupGroup(parent, "Poll Timer", names[0], place);
    MakeSetupLabel(timer, "Interval", "", {12, 22, 90, 18});
    MakeSetupLabel(timer, "Resolution", "", {12, 48, 90, 18});
    return {MakeSetupValueEdit(timer, names[1], 1, 100, {110, 20, 80, 20}),
            MakeSetupValueEdit(timer, names[2], 0, 50, {110, 46, 80, 20})};
}
