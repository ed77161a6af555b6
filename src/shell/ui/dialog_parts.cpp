#include "shell/ui/dialog_parts.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

#include "controls/ui/child_aligner.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_form.h"
#include "controls/ui/quick_panel.h"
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

namespace {

constexpr int kButtonPanelWidth = 106;
constexpr int kButtonStep = 32;

// Enter that reaches the form itself (no control took it) clicks the default button.
class TEnterClicks : public QObject {
public:
    TEnterClicks(QObject* parent, TQuickButtonX* button) : QObject(parent), button_(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                key->modifiers() == Qt::NoModifier) {
                if (button_->isEnabled())
                    button_->Click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TQuickButtonX* button_;
};

} // namespace

TQuickButtonX* AddQuickButton(QWidget* parent, const QString& caption, const char* name, int x, int y) {
    auto* button = new TQuickButtonX(parent);
    button->setObjectName(name);
    button->SetCaption(caption);
    button->move(x, y);
    return button;
}

TQuickDialogButtons AddQuickDialogButtons(TQuickForm& form, const QString& okCaption,
                                          const QString& cancelCaption, std::function<void()> onOk,
                                          const int* helpContext) {
    auto* panel = new TQuickPanel(&form);
    panel->setObjectName("ButtonPanel");
    panel->resize(kButtonPanelWidth, form.height());
    SetAlign(panel, alRight);
    TQuickDialogButtons buttons{AddQuickButton(panel, okCaption, "btnOk", 8, 8),
                                AddQuickButton(panel, cancelCaption, "btnCancel", 8, 8 + kButtonStep),
                                nullptr, panel, 8 + 2 * kButtonStep};
    buttons.ok->SetModalResult(mrOk);
    buttons.ok->SetDefault(true);
    if (onOk)
        buttons.ok->OnClick = [onOk = std::move(onOk)](QWidget*) { onOk(); };
    buttons.cancel->SetModalResult(mrCancel);
    buttons.cancel->SetCancel(true);
    if (helpContext != nullptr) {
        buttons.help = AddQuickButton(panel, "&Help", "btnHelp", 8, buttons.NextY);
        buttons.help->OnClick = [helpContext](QWidget*) { RunHelpCommand(*helpContext); };
        buttons.NextY += kButtonStep;
    }
    return buttons;
}

void SetUpQuickToolWindow(TQuickForm& form, const QString& caption, const QSize& size, TQuickButtonX* ok,
                          TQuickButtonX* cancel) {
    form.setWindowFlag(Qt::Tool);
    form.setWindowTitle(caption);
    form.setFixedSize(size);
    form.installEventFilter(new TEnterClicks(&form, ok));
    cancel->SetCancel(true);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        form.move(screen->availableGeometry().center() - form.rect().center());
    }
}
