#include "shell/ui/fade_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "shell/core/help_command.h"
#include "shell/ui/dialog_parts.h"

namespace {

constexpr int kMaxPosition = 10000;
constexpr int kTick = 250;

float Level(const QSlider* bar) {
    return static_cast<float>(bar->value() * 0.001);
}

QGroupBox* ChannelGroup(const QString& caption, const char* name, QSlider* start, QLabel* startLabel,
                        QSlider* end, QLabel* endLabel) {
    auto* group = new QGroupBox(caption);
    group->setObjectName(name);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Start"), 0, 0);
    grid->addWidget(start, 0, 1);
    grid->addWidget(startLabel, 0, 2);
    grid->addWidget(new QLabel("End"), 1, 0);
    grid->addWidget(end, 1, 1);
    grid->addWidget(endLabel, 1, 2);
    grid->setColumnMinimumWidth(1, 260);
    grid->setColumnMinimumWidth(2, 70);
    return group;
}

} // namespace

TAForm_Fade::TAForm_Fade(QWidget* parent) : TQuickForm(parent) {
    setObjectName("AForm_Fade");
    tbLeftStart = MakeTrackBar(kMaxPosition, kTick, 1000, "tbLeftStart");
    tbLeftEnd = MakeTrackBar(kMaxPosition, kTick, 0, "tbLeftEnd");
    tbRightStart = MakeTrackBar(kMaxPosition, kTick, 1000, "tbRightStart");
    tbRightEnd = MakeTrackBar(kMaxPosition, kTick, 0, "tbRightEnd");
    lblLeftStart = MakeLabel("", "lblLeftStart");
    lblLeftEnd = MakeLabel("", "lblLeftEnd");
    lblRightStart = MakeLabel("", "lblRightStart");
    lblRightEnd = MakeLabel("", "lblRightEnd");

    auto* layout = new QHBoxLayout(this);
    auto* groups = new QVBoxLayout;
    layout->addLayout(groups, 1);
    groups->addWidget(
        ChannelGroup("Left Channel", "gbLeft", tbLeftStart, lblLeftStart, tbLeftEnd, lblLeftEnd));
    groups->addWidget(
        ChannelGroup("Right Channel", "gbRight", tbRightStart, lblRightStart, tbRightEnd, lblRightEnd));
    static constexpr int kHelp = kHelpContext;
    const TDialogButtons row = AddDialogButtons(*this, layout, {}, &kHelp);
    btnOk = row.ok;
    btnCancel = row.cancel;
    btnHelp = row.help;
    QBoxLayout* buttons = row.column;
    buttons->addSpacing(12);
    btnFadeIn = AddButton(buttons, "Fade In", "btnFadeIn");
    btnFadeOut = AddButton(buttons, "Fade Out", "btnFadeOut");
    buttons->addStretch();

    connect(btnFadeIn, &QPushButton::clicked, this, [this] { SetBars(0, 1000); });
    connect(btnFadeOut, &QPushButton::clicked, this, [this] { SetBars(1000, 0); });
    for (QSlider* bar : {tbLeftStart, tbLeftEnd, tbRightStart, tbRightEnd}) {
        connect(bar, &QSlider::valueChanged, this, &TAForm_Fade::UpdateLabels);
    }
    UpdateLabels();
    SetUpToolWindow(*this, "Fade", btnOk);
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

void TAForm_Fade::SetBars(int start, int end) {
    tbLeftStart->setValue(start);
    tbRightStart->setValue(start);
    tbLeftEnd->setValue(end);
    tbRightEnd->setValue(end);
}

void TAForm_Fade::UpdateLabels() {
    const std::pair<QSlider*, QLabel*> pairs[] = {{tbLeftStart, lblLeftStart},
                                                  {tbLeftEnd, lblLeftEnd},
                                                  {tbRightStart, lblRightStart},
                                                  {tbRightEnd, lblRightEnd}};
    for (const auto& [bar, label] : pairs) {
        label->setText(QString::number(bar->value() * 0.1, 'f', 2) + " %");
    }
}
