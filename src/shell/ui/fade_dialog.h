#pragma once

#include "controls/ui/quick_form.h"

class QLabel;
class QPushButton;
class QSlider;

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

    QSlider* tbLeftStart;
    QSlider* tbLeftEnd;
    QSlider* tbRightStart;
    QSlider* tbRightEnd;
    QLabel* lblLeftStart;
    QLabel* lblLeftEnd;
    QLabel* lblRightStart;
    QLabel* lblRightEnd;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QPushButton* btnHelp;
    QPushButton* btnFadeIn;
    QPushButton* btnFadeOut;

    static constexpr int kHelpContext = 1288;

private:
    void UpdateLabels();
    void SetBars(int start, int end);
};
