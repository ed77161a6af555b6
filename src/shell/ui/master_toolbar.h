#pragma once

#include "controls/ui/quick_panel.h"

class QTimer;
class TOutputLevelMeter;
class TQuickCheckBox;
class TQuickLabel;
class TQuickTrackBar;

// The main frame's tool bar: master volume (kept in the global settings ini as
// "MASTEROUTPUTAMP"), master speed that springs back to normal when released unless "Hold Speed"
// is checked, and the output level meter, repainted every 100 ms.
class TMasterToolbar : public TQuickPanel {
    Q_OBJECT
public:
    explicit TMasterToolbar(QWidget* parent = nullptr);

    // Sets the volume bar from the global settings ini, then lets its changes count.
    void LoadVolume();
    // Shows or hides the bar as "MASTERTOOLBAR" says.
    void LoadVisibility();
    // Toggles the bar and stores its state.
    void ToggleVisibility();
    // Stops the meter: the frame is going.
    void StopMeter();

    TQuickLabel* lblVolume;
    TQuickLabel* lblSpeed;
    TOutputLevelMeter* PaintBox1;
    TQuickTrackBar* tbMasterVolume;
    TQuickTrackBar* tbMasterSpeed;
    TQuickCheckBox* cbxHoldSpeed;
    QTimer* Timer1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void VolumeChanged(int position);
    void SpeedChanged(int position);
    void ReleaseSpeed();

    bool fVolumeReady = false;
};

inline constexpr char kFrameIniSection[] = "Sonwick";
