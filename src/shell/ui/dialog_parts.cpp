/*
 * Creates the named controls and the button column for the parameter dialogs, and gives their
 * forms a common window set-up. A dialog sizes its form, calls AddQuickDialogButtons, places
 * further buttons from the returned NextY, and finishes with SetUpQuickToolWindow, which needs the
 * ok and cancel buttons. The controls are created with a parent widget, which owns them as usual
 * in Qt.
 */
#include "shell/ui/dialog_parts.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "base/help_command.h"
#include "controls/ui/child_aligner.h"
#include "controls/ui/quick_button_x.h"
#include "controls/ui/quick_form.h"
#include "controls/ui/quick_group_box.h"
#include "controls/ui/quick_label.h"
#include "controls/ui/quick_panel.h"
#include "controls/ui/track_bar.h"

namespace {

constexpr int kButtonStep = 32;

// Enter that reaches the form itself (no control took it) clicks the default button.
class TEnterClicks : public QObject {
public:
    // The form is the QObject parent, so the filter is freed with it; the button has to live as
    // long as the filter can receive events.
    TEnterClicks(QObject* parent, TQuickButtonX* button) : QObject(parent), button_(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                key->modifiers() == Qt::NoModifier) {
                if (button_->isEnabled())
                    button_->Click();
                // Consumed even when the button is disabled, so that Enter then does nothing.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TQuickButtonX* button_;
};

} // namespace

TQuickLabel* AddQuickLabel(QWidget* parent, const QString& text, const char* name, const QRect& place) {
    auto* label = new TQuickLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    return label;
}

TQuickGroupBox* AddQuickGroup(QWidget* parent, const QString& caption, const char* name, const QRect& place) {
    auto* group = new TQuickGroupBox(parent);
    group->setObjectName(name);
    group->setTitle(caption);
    group->setGeometry(place);
    return group;
}

TQuickTrackBar* AddTrackBar(QWidget* parent, int max, int tickInterval, int position, const char* name,
                            const QRect& place) {
    auto* bar = new TQuickTrackBar(parent);
    bar->setObjectName(name);
    bar->setOrientation(Qt::Horizontal);
    bar->setRange(0, max);
    // Ticks and page step share one interval: with max 100 and interval 10, a page moves one tick.
    bar->setTickInterval(tickInterval);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setPageStep(tickInterval);
    // Set after the range, which would otherwise clamp the position to the earlier limits.
    bar->setValue(position);
    bar->setGeometry(place);
    return bar;
}

TQuickButtonX* AddQuickButton(QWidget* parent, const QString& caption, const char* name, int x, int y,
                              int width) {
    auto* button = new TQuickButtonX(parent);
    button->setObjectName(name);
    button->SetCaption(caption);
    // The height stays the control's own; callers choose only place and width.
    button->setGeometry(x, y, width, button->height());
    return button;
}

TQuickDialogButtons AddQuickDialogButtons(TQuickForm& form, const QString& okCaption,
                                          const QString& cancelCaption, std::function<void()> onOk,
                                          const int* helpContext, int buttonWidth) {
    auto* panel = new TQuickPanel(&form);
    panel->setObjectName("ButtonPanel");
    // 16 leaves 8 pixels on each side of the buttons: a width of 124 gives a panel of 140. The
    // height is the form's at this moment, so size the form first.
    panel->resize(buttonWidth + 16, form.height());
    SetAlign(panel, alRight);
    // NextY starts at 8 + 2 * 32 = 72, below ok and cancel; a help button takes that place and
    // moves it to 104.
    TQuickDialogButtons buttons{
        AddQuickButton(panel, okCaption, "btnOk", 8, 8, buttonWidth),
        AddQuickButton(panel, cancelCaption, "btnCancel", 8, 8 + kButtonStep, buttonWidth), nullptr, panel,
        8 + 2 * kButtonStep};
    buttons.ok->SetModalResult(mrOk);
    buttons.ok->SetDefault(true);
    if (onOk)
        buttons.ok->OnClick = [onOk = std::move(onOk)](QWidget*) { onOk(); };
    buttons.cancel->SetModalResult(mrCancel);
    buttons.cancel->SetCancel(true);
    if (helpContext != nullptr) {
        buttons.help = AddQuickButton(panel, "&Help", "btnHelp", 8, buttons.NextY, buttonWidth);
        // The pointer is kept and read at each click, so the integer must outlive the button.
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
        // Subtracting the form's own centre turns the screen centre into a top-left position:
        // (959,539) minus (247,117) puts a 496 x 236 form at (712,422) on a 1920 x 1080 area. The
        // fixed size must already be set.
        form.move(screen->availableGeometry().center() - form.rect().center());
    }
}
