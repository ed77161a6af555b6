#pragma once

#include "controls/ui/quick_form.h"

class TQuickButtonX;
class TQuickCheckBox;
class TQuickLabel;
class TQuickTrackBar;
class TWaveFileObject;

// Asked before an effect is applied to the selection: match the amplitude of the existing audio,
// and fade the effect in and out over a per cent of the selection. Kept in the global settings
// ini, section "AUDIOFXDLG", on OK.
class TModalDialog_AudioFileFX : public TQuickForm {
    Q_OBJECT
public:
    explicit TModalDialog_AudioFileFX(QWidget* parent = nullptr);
    void LoadSettings();

    TWaveFileObject* Document = nullptr;
    int HelpContext = 0;

    TQuickCheckBox* cbxMatchAmplitude;
    TQuickCheckBox* cbxFade;
    TQuickTrackBar* tbFadeIn;
    TQuickTrackBar* tbFadeOut;
    TQuickLabel* lblFadeInCaption;
    TQuickLabel* lblFadeOutCaption;
    TQuickLabel* lblFadeIn;
    TQuickLabel* lblFadeOut;
    TQuickButtonX* btnOk;
    TQuickButtonX* btnCancel;
    TQuickButtonX* btnHelp;
    TQuickButtonX* btnSmoothFade;
    TQuickButtonX* btnShortFade;
    TQuickButtonX* btnNoFade;

private:
    void Refresh();
    void Preset(bool fade, int position);
    void OkClick();
};
