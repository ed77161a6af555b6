/*
 * Lays out two sliders, a check box and a level meter in a fixed-height strip and links them to
 * the audio engine through atomic globals. Slider positions are scaled by 0.01 and stored as
 * factors, while a timer carries the engine's two levels to the meter. Volume changes are dropped
 * until LoadVolume has run, so it has to follow construction. An event filter on the speed bar
 * catches the mouse release and springs the bar back.
 */
#include "shell/ui/master_toolbar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include "base/ini_helpers.h"
#include "base/master_factors.h"
#include "controls/ui/quick_check_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/track_bar.h"
#include "engine/audio_callbacks.h"
#include "shell/ui/level_meter.h"

namespace {

TQuickTrackBar* MasterBar(QWidget* parent, const char* name, int min, int max, const QString& hint) {
    auto* bar = new TQuickTrackBar(parent);
    bar->setObjectName(name);
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(min, max);
    // Runs before the constructor connects valueChanged, so this start value reaches neither the
    // engine nor the ini.
    bar->setValue(100);
    bar->setToolTip(hint);
    bar->setStatusTip(hint);
    return bar;
}

TQuickLabel* BarLabel(QWidget* parent, const char* name, const QString& caption, int left) {
    auto* label = new TQuickLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(left, 5, 42, 17);
    return label;
}

} // namespace

TMasterToolbar::TMasterToolbar(QWidget* parent) : TQuickPanel(parent) {
    setObjectName("pnlToolbar");
    setFixedHeight(27);
    lblVolume = BarLabel(this, "Label1", "Volume", 6);
    tbMasterVolume = MasterBar(this, "tbMasterVolume", 0, 100, "Master wave output volume");
    tbMasterVolume->setGeometry(50, 4, 120, 19);
    lblSpeed = BarLabel(this, "Label2", "Speed", 180);
    // SpeedChanged turns -400 to 400 into a factor of -4.0 to 4.0; 100 is normal speed.
    tbMasterSpeed =
        MasterBar(this, "tbMasterSpeed", -400, 400, "Master speed. Use to adjust speed of playback.");
    tbMasterSpeed->setGeometry(222, 4, 160, 19);
    cbxHoldSpeed = new TQuickCheckBox("Hold Speed", this);
    cbxHoldSpeed->setObjectName("cbxHoldSpeed");
    cbxHoldSpeed->setGeometry(390, 4, 90, 19);
    PaintBox1 = new TOutputLevelMeter(this);
    PaintBox1->move(488, 4);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(100);

    connect(tbMasterVolume, &QSlider::valueChanged, this, &TMasterToolbar::VolumeChanged);
    connect(tbMasterSpeed, &QSlider::valueChanged, this, &TMasterToolbar::SpeedChanged);
    tbMasterSpeed->installEventFilter(this);
    // Unchecking springs back at once, through valueChanged and SpeedChanged; checking leaves the
    // speed alone.
    connect(cbxHoldSpeed, &QCheckBox::toggled, this, [this](bool held) {
        if (!held) {
            tbMasterSpeed->setValue(100);
        }
    });
    connect(Timer1, &QTimer::timeout, this, [this] {
        PaintBox1->Tick(gEngineLevelLeft.load(std::memory_order_relaxed),
                        gEngineLevelRight.load(std::memory_order_relaxed));
    });
    Timer1->start();
}

void TMasterToolbar::LoadVolume() {
    // With the flag off, the signal from setValue is ignored. The direct call below then stores
    // the factor even when the bar did not move: an ini value of 100 equals the start position and
    // emits nothing.
    fVolumeReady = false;
    tbMasterVolume->setValue(IniReadInteger(kFrameIniSection, "MASTEROUTPUTAMP", 50));
    fVolumeReady = true;
    VolumeChanged(tbMasterVolume->value());
}

void TMasterToolbar::LoadVisibility() {
    setVisible(IniReadBool(kFrameIniSection, "MASTERTOOLBAR", true));
}

void TMasterToolbar::ToggleVisibility() {
    setVisible(!isVisible());
    IniWriteBool(kFrameIniSection, "MASTERTOOLBAR", isVisible());
}

void TMasterToolbar::StopMeter() {
    Timer1->stop();
}

void TMasterToolbar::VolumeChanged(int position) {
    if (!fVolumeReady) {
        return;
    }
    IniWriteInteger(kFrameIniSection, "MASTEROUTPUTAMP", position);
    gMasterVolume.store(position * 0.01f);
}

void TMasterToolbar::SpeedChanged(int position) {
    gMasterSpeed.store(position * 0.01f);
}

// The direct call stores the factor also when the bar is held or already at 100, where no signal
// comes.
void TMasterToolbar::ReleaseSpeed() {
    if (!cbxHoldSpeed->isChecked()) {
        tbMasterSpeed->setValue(100);
    }
    SpeedChanged(tbMasterSpeed->value());
}

bool TMasterToolbar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tbMasterSpeed && event->type() == QEvent::MouseButtonRelease) {
        // After the bar has taken the release itself.
        tbMasterSpeed->removeEventFilter(this);
        // The filter is off while the event is sent again, or it would come back here without end.
        // Returning true below keeps the bar from getting the release twice.
        QCoreApplication::sendEvent(tbMasterSpeed, event);
        tbMasterSpeed->installEventFilter(this);
        ReleaseSpeed();
        return true;
    }
    return false;
}
