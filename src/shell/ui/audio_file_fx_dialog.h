#pragma once

#include "controls/ui/quick_form.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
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

    QCheckBox* cbxMatchAmplitude;
    QCheckBox* cbxFade;
    QSlider* tbFadeIn;
    QSlider* tbFadeOut;
    QLabel* lblFadeInCaption;
    QLabel* lblFadeOutCaption;
    QLabel* lblFadeIn;
    QLabel* lblFadeOut;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnHelp;
    QPushButton* btnSmoothFade;
    QPushButton* btnShortFade;
    QPushButton* btnNoFade;

private:
    void Refresh();
    void Preset(bool fade, int position);
    void OkClick();
};
