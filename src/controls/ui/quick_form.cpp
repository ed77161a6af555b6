/*
 * Gives dialogs a solid background and a counted show that locks the application's other windows.
 * The first BeginShow() records and disables them, and the matching last EndShow(), or the
 * destructor, enables them again from the same list. Each pair of calls must balance, or the
 * windows stay disabled while the form lives.
 */
#include "controls/ui/quick_form.h"

#include <QApplication>
#include <QPainter>

#include "controls/control_registry.h"
#include "controls/quick_defaults.h"
#include "controls/ui/child_aligner.h"
#include "controls/ui/focus_in_window.h"

TQuickForm::TQuickForm(QWidget* parent) : QDialog(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    new TChildAligner(this, [this] { return rect(); });
    ApplyDefaults();
    RegisterQuickControl(this);
}

TQuickForm::~TQuickForm() {
    UnregisterQuickControl(this);
    EnableDisabledWindows();
}

void TQuickForm::EnableDisabledWindows() {
    for (const TDisabledWindow& disabled : disabledWindows_) {
        // The QPointers turn null if a window or its focus widget was deleted while the form was
        // up.
        if (disabled.Window)
            disabled.Window->setEnabled(true);
        if (disabled.Window && disabled.Focus && disabled.Focus->isEnabled())
            FocusInWindow(*disabled.Focus);
    }
    disabledWindows_.clear();
}

void TQuickForm::ApplyDefaults() {
    const auto& panel = QuickControlsData().Panel;
    SetColor(panel.Color);
    setFont(panel.Font.ToQFont());
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgb(ColorToQRgb(panel.Font.Color)));
    setPalette(pal);
}

void TQuickForm::SetColor(TColor color) {
    color_ = color;
    update();
}

void TQuickForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(color_));
}

void TQuickForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    update();
}

void TQuickForm::BeginShow() {
    if (showCount_++ > 0)
        return;
    disabledWindows_.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isWindow() && w->isVisible() && w->isEnabled()) {
            disabledWindows_.push_back({w, w->focusWidget()});
            w->setEnabled(false);
        }
    show();
    update();
    // Lets the form paint now, even if the caller keeps the thread busy next.
    QCoreApplication::processEvents();
}

void TQuickForm::EndShow() {
    if (showCount_ == 0)
        return;
    if (--showCount_ > 0)
        return;
    // Enabled before the form hides, so that one of these windows can take over the activation.
    EnableDisabledWindows();
    hide();
    QCoreApplication::processEvents();
}
