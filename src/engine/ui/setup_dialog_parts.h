#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TAudioEdit;
class TQuickButtonX;
class TQuickCheckBox;
class TQuickComboBox;
class TQuickGroupBox;
class TQuickLabel;
class TQuickListBox;
class TQuickTrackBar;

// The quick controls of the sound setup dialogs, each named and placed in pixels on its parent.
TQuickButtonX* MakeSetupButton(QWidget* parent, const QString& caption, const char* name, const QRect& place);
TQuickLabel* MakeSetupLabel(QWidget* parent, const QString& caption, const char* name, const QRect& place);
TQuickCheckBox* MakeSetupCheckBox(QWidget* parent, const QString& caption, const char* name,
                                  const QRect& place);
TQuickGroupBox* MakeSetupGroup(QWidget* parent, const QString& title, const char* name, const QRect& place);
// A whole-number field within min..max.
TAudioEdit* MakeSetupValueEdit(QWidget* parent, const char* name, int min, int max, const QRect& place);
TQuickTrackBar* MakeSetupTrackBar(QWidget* parent, const char* name, int min, int max, const QRect& place);
// A drop-down list of the items.
TQuickComboBox* MakeSetupCombo(QWidget* parent, const QStringList& items, const char* name,
                               const QRect& place);
TQuickListBox* MakeSetupList(QWidget* parent, const char* name, const QRect& place);

// The sample rates that the ALSA dialogs offer.
QStringList SetupRateItems();
// The item of the rate list that shows rate; -1 when none does.
int SetupRateIndex(const QStringList& items, int rate);
// The rate that the selected item shows; fallback when nothing is selected.
int SetupRateOf(const TQuickComboBox& combo, int fallback);

class QSlider;
struct TReadouts;
struct TDeviceGeometry;
class TSPAudioDevices;

// Keeps the latency bar three chunks short of the count bar (LimitLatencyBuffers).
void LimitLatencyBar(const QSlider& count, QSlider& latency);

// The four read-out labels of one direction, in the order latency, duration, length, size.
struct TReadoutLabels {
    TQuickLabel* Latency;
    TQuickLabel* Duration;
    TQuickLabel* Length;
    TQuickLabel* Size;
};
void ShowReadouts(const TReadoutLabels& labels, const TReadouts& values);

// What the driver dialogs store into a device list: its buffer geometry, and its PCM format at the
// rate with block align and bytes per second derived (the list's processing rate follows).
void StoreDeviceGeometry(TSPAudioDevices& devices, const TDeviceGeometry& geometry);
void StoreDeviceFormat(TSPAudioDevices& devices, int channels, int bits, int rate);

// "&Ok" (the default button; onOk decides whether and how the dialog closes), "&Cancel" (closes
// with Cancel, also on Esc) and "&Help" (the help topic of the context), one under the other from
// the top-left corner at, named by names.
struct TSetupButtons {
    TQuickButtonX* Ok;
    TQuickButtonX* Cancel;
    TQuickButtonX* Help;
};
TSetupButtons MakeSetupButtons(QWidget* parent, QPoint at, const char* const (&names)[3],
                               std::function<void()> onOk, int helpContext);

// The "Poll Timer" box of a device list: its timer period ("Interval", 1..100 ms) and resolution
// ("Resolution", 0..50 ms), named by names (box, interval, resolution).
struct TPollTimerEdits {
    TAudioEdit* Interval;
    TAudioEdit* Resolution;
};
TPollTimerEdits MakePollTimerGroup(QWidget* parent, const QRect& place, const char* const (&names)[3]);
