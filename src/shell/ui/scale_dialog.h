#pragma once

#include <cstdint>

#include "controls/ui/quick_form.h"

class TQuickButtonX;
class TQuickCheckBox;
class TQuickLabel;
class TQuickRadioGroup;
class TQuickTrackBar;

// One strength per channel for quantize (mode 0), scale (1) or add noise (2), a channel choice
// and a left/right lock; each mode keeps its values in its own section of the options ini, written
// whenever the dialog closes.
class TAForm_Scale : public TQuickForm {
    Q_OBJECT
public:
    explicit TAForm_Scale(QWidget* parent = nullptr);
    // Caption, help context and stored values of Mode; a mono document disables the right bar,
    // the channel choice and the lock.
    void Setup();

    float LeftFactor() const;
    float RightFactor() const;

    uint8_t Mode = 1;
    int32_t Channels = 2;
    int HelpContext = 0;

    TQuickTrackBar* sbLChannel;
    TQuickTrackBar* sbRChannel;
    TQuickLabel* lblLChannelPct;
    TQuickLabel* lblRChannelPct;
    TQuickCheckBox* cbxLockLeftRight;
    TQuickRadioGroup* rgChannels;
    TQuickButtonX* btnOk;
    TQuickButtonX* btnCancel;
    TQuickButtonX* btnHelp;

protected:
    void done(int result) override;

private:
    void BarMoved(int position);
    void LockClicked();
    void UpdateLabels();
    const char* Section() const;
};
