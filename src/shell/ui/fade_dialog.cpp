/*
 * Lets the user set the fade levels of both channels with four track bars. The bars hold the only
 * copy of the values: the getters scale the positions on each call, and the labels are rewritten
 * from them whenever a bar moves. The two preset buttons just move the bars, so the labels follow
 * by the same signal.
 */
#include "shell/ui/fade_dialog.h"

#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_panel.h"
#include "controls/ui/track_bar.h"
#include "shell/ui/dialog_parts.h"

namespace {

// Position 10000 is level 10, shown as 1000.00 %, so a fade can also amplify; 250 positions are 25
// %.
constexpr int kMaxPosition = 10000;
constexpr int kTick = 250;

// Position 250 gives 0.25 and position 1000 gives 1.0, the unchanged level.
float Level(const TQuickTrackBar* bar) {
    return static_cast<float>(bar->value() * 0.001);
}

// A channel's group: its start and end bars, each with its caption and its level.
void ChannelGroup(QWidget* form, const QString& caption, const char* name, int y, TQuickTrackBar*& start,
                  TQuickLabel*& startLabel, TQuickTrackBar*& end, TQuickLabel*& endLabel,
                  const char* startName, const char* startLabelName, const char* endName,
                  const char* endLabelName) {
    // Each group is 84 pixels high; the callers' y values 6 and 98 leave 8 pixels between the two.
    TQuickGroupBox* group = AddQuickGroup(form, caption, name, QRect(8, y, 380, 84));
    AddQuickLabel(group, "Start", "", QRect(10, 24, 40, 16));
    start = AddTrackBar(group, kMaxPosition, kTick, 1000, startName, QRect(52, 20, 240, 22));
    startLabel = AddQuickLabel(group, "", startLabelName, QRect(300, 24, 72, 16));
    AddQuickLabel(group, "End", "", QRect(10, 54, 40, 16));
    end = AddTrackBar(group, kMaxPosition, kTick, 0, endName, QRect(52, 50, 240, 22));
    endLabel = AddQuickLabel(group, "", endLabelName, QRect(300, 54, 72, 16));
}

} // namespace

TAForm_Fade::TAForm_Fade(QWidget* parent) : TQuickForm(parent) {
    setObjectName("AForm_Fade");
    resize(502, 190);
    // Handed over by address, so it is static: the pointer stays valid after the constructor
    // returns.
    static constexpr int kHelp = kHelpContext;
    const TQuickDialogButtons buttons = AddQuickDialogButtons(*this, "&Ok", "&Cancel", {}, &kHelp);
    btnOk = buttons.ok;
    btnCancel = buttons.cancel;
    btnHelp = buttons.help;
    btnFadeIn = AddQuickButton(buttons.panel, "Fade In", "btnFadeIn", 8, buttons.NextY + 12);
    btnFadeOut = AddQuickButton(buttons.panel, "Fade Out", "btnFadeOut", 8, buttons.NextY + 44);
    // Fills the bar and label members through the reference parameters, so both calls must come
    // before the code below that uses them.
    ChannelGroup(this, "Left Channel", "gbLeft", 6, tbLeftStart, lblLeftStart, tbLeftEnd, lblLeftEnd,
                 "tbLeftStart", "lblLeftStart", "tbLeftEnd", "lblLeftEnd");
    ChannelGroup(this, "Right Channel", "gbRight", 98, tbRightStart, lblRightStart, tbRightEnd, lblRightEnd,
                 "tbRightStart", "lblRightStart", "tbRightEnd", "lblRightEnd");

    btnFadeIn->OnClick = [this](QWidget*) { SetBars(0, 1000); };
    btnFadeOut->OnClick = [this](QWidget*) { SetBars(1000, 0); };
    for (TQuickTrackBar* bar : {tbLeftStart, tbLeftEnd, tbRightStart, tbRightEnd}) {
        // The slot drops the signal's value and rewrites all four labels, so one slot serves every
        // bar.
        connect(bar, &QSlider::valueChanged, this, &TAForm_Fade::UpdateLabels);
    }
    // The bars were connected after they were created, so no signal has filled the labels yet.
    UpdateLabels();
    SetUpQuickToolWindow(*this, "Fade", size(), btnOk, btnCancel);
}

float TAForm_Fade::LeftStart() const {
    return Level(tbLeftStart);
}

float TAForm_Fade::LeftEnd() const {
    return Level(tbLeftEnd);
}

float TAForm_Fade::RightStart() const {
    return Level(tbRightStart);
}

float TAForm_Fade::RightEnd() const {
    return Level(tbRightEnd);
}

// Gives both channels the same fade. A bar already at the wanted position sends no signal, and its
// label is right already.
void TAForm_Fade::SetBars(int start, int end) {
    tbLeftStart->setValue(start);
    tbRightStart->setValue(start);
    tbLeftEnd->setValue(end);
    tbRightEnd->setValue(end);
}

void TAForm_Fade::UpdateLabels() {
    const std::pair<TQuickTrackBar*, TQuickLabel*> pairs[] = {{tbLeftStart, lblLeftStart},
                                                              {tbLeftEnd, lblLeftEnd},
                                                              {tbRightStart, lblRightStart},
                                                              {tbRightEnd, lblRightEnd}};
    for (const auto& [bar, label] : pairs) {
        // One position is a tenth of a percent: 1000 reads "100.00 %", which matches the level 1.0
        // from the getters.
        label->setText(QString::number(bar->value() * 0.1, 'f', 2) + " %");
    }
}
