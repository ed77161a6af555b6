#pragma once

#include "controls/ui/quick_form.h"

class TQuickButtonX;
class TQuickLabel;
class TQuickTrackBar;

// Start and end level of a fade per channel: track bars 0..10000, a level being position x 0.001
// (1000 is 100 %).
class TAForm_Fade : public TQuickForm {
    Q_OBJECT
public:
    explicit TAForm_Fade(QWidget* parent = nullptr);
    // The preparation hook called before showing; there is nothing to prepare.
    void Setup() {}

    float LeftStart() const;
    float LeftEnd() const;
    float RightStart() const;
    float RightEnd() const;

    TQuickTrackBar* tbLeftStart;
    TQuickTrackBar* tbLeftEnd;
    TQuickTrackBar* tbRightStart;
    TQuickTrackBar* tbRightEnd;
    TQuickLabel* lblLeftStart;
    TQuickLabel* lblLeftEnd;
    TQuickLabel* lblRightStart;
    TQuickLabel* lblRightEnd;
    TQuickButtonX* btnOk;
    TQuickButtonX* btnCancel;
    TQuickButtonX* btnHelp;
    TQuickButtonX* btnFadeIn;
    TQuickButtonX* btnFadeOut;

    static constexpr int kHelpContext = 1288;

private:
    void UpdateLabels();
    void SetBars(int start, int end);
};
