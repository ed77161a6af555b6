#include "shell/ui/dialog_parts.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

#include "shell/core/help_command.h"

QPushButton* AddButton(QBoxLayout* layout, const QString& caption, const char* name) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

QSlider* MakeTrackBar(int max, int tickInterval, int position, const char* name) {
    auto* bar = new QSlider(Qt::Horizontal);
    bar->setObjectName(name);
    bar->setRange(0, max);
    bar->setTickInterval(tickInterval);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setPageStep(tickInterval);
    bar->setValue(position);
    return bar;
}

QLabel* MakeLabel(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    return label;
}

TDialogButtons AddDialogButtons(QDialog& dialog, QBoxLayout* layout, std::function<void()> onOk,
                                const int* helpContext) {
    auto* column = new QVBoxLayout;
    layout->addLayout(column);
    TDialogButtons buttons{AddButton(column, "&Ok", "btnOk"), AddButton(column, "&Cancel", "btnCancel"),
                           nullptr, column};
    if (onOk) {
        QObject::connect(buttons.ok, &QPushButton::clicked, &dialog, std::move(onOk));
    } else {
        QObject::connect(buttons.ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    }
    QObject::connect(buttons.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    if (helpContext != nullptr) {
        buttons.help = AddButton(column, "&Help", "btnHelp");
        QObject::connect(buttons.help, &QPushButton::clicked, &dialog,
                         [helpContext] { RunHelpCommand(*helpContext); });
    }
    return buttons;
}

void SetUpToolWindow(QDialog& dialog, const QString& caption, QPushButton* ok) {
    dialog.setWindowFlag(Qt::Tool);
    dialog.setWindowTitle(caption);
    ok->setDefault(true);
    dialog.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    }
}

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, const char* name)
    : QGroupBox(caption), buttons_(new QButtonGroup(this)) {
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i]);
        buttons_->addButton(button, i);
        layout->addWidget(button);
    }
}

int TRadioGroup::ItemIndex() const {
    return buttons_->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
    if (QAbstractButton* button = buttons_->button(index)) {
        button->setChecked(true);
    }
}
