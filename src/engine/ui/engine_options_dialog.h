#pragma once

#include "controls/ui/quick_form.h"

class TAudioEdit;
class TQuickButtonX;
class TQuickCheckBox;
class TQuickLabel;
class TQuickTrackBar;
class TSPSoundEngine;

// The engine options dialog ("Media Server Options"): the engine's timer, data conversion and
// enable settings, loaded when created and stored back on OK only.
class TAForm_EngineOptions : public TQuickForm {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 1354;

    explicit TAForm_EngineOptions(TSPSoundEngine& engine, QWidget* parent = nullptr);

    TAudioEdit* aeTimerInterval;
    TAudioEdit* aeTimerResolution;
    TQuickCheckBox* cbxQuantizeData;
    TQuickCheckBox* cbxDitherData;
    TQuickTrackBar* tbDitherDepth;
    TQuickLabel* lblDitherDepth;
    TQuickCheckBox* cbxAudioEnabled;
    TQuickCheckBox* cbxMidiEnabled;
    TQuickCheckBox* cbxOPenInputFirst;
    TQuickCheckBox* cbxStartInputFirst;
    TQuickCheckBox* cbxShowSetupAfterCrash;
    TQuickButtonX* btnOk;
    TQuickButtonX* btnCancel;
    TQuickButtonX* btnHelp;

private:
    void Load();
    void ShowDitherDepth();
    void Button1Click();

    TSPSoundEngine& fEngine;
};
