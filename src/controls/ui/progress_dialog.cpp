#include "controls/ui/progress_dialog.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "base/progress.h"
#include "controls/ui/keyboard_once_on_screen.h"

namespace {

TdsProgress* gProgress = nullptr;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

TQuickLabel* MakeLabel(QWidget* parent, const char* text, int x, int y) {
    auto* label = new TQuickLabel(QString::fromLatin1(text), parent);
    label->setGeometry(x, y, 462, 18);
    return label;
}

} // namespace

TdsProgress::TdsProgress(QWidget* parent) : TQuickForm(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Most tasks end within milliseconds of showing the dialog. The keyboard moves between windows
    // through the window manager, and its notices come after the dialog closed again: Qt then
    // gave the hidden dialog every key the user pressed meanwhile, and closed a menu the user had
    // opened when the notice that the keyboard left came with no notice of where it went. So the
    // window manager is told not to give the dialog the keyboard as it appears, and the dialog
    // asks for it only once it has shown for a moment. (A window that refuses the keyboard
    // outright is offered it by the window manager all the same, and Qt answers such an offer by
    // asking for its own active window again, which took the keyboard back from a program the
    // user had gone to meanwhile.)
    setAttribute(Qt::WA_ShowWithoutActivating);
    keyboardWait_.setSingleShot(true);
    keyboardWait_.setInterval(KeyboardWaitMs);
    // Esc reaches it only with the keyboard, but a user who went to another program while the
    // work went on keeps typing there. Hiding the dialog stops the wait.
    connect(&keyboardWait_, &QTimer::timeout, this, [this] { TakeKeyboardOnceOnScreen(*this); });
    setWindowTitle(QStringLiteral("Progress"));
    setFixedSize(477, 84);
    Panel = new TQuickPanel(this);
    SetAlign(Panel, alClient);
    lblTask = MakeLabel(Panel, "TASK", 8, 5);
    lblStatus = MakeLabel(Panel, "STATUS: ", 8, 31);
    AnimProgressBar = new TAnimProgress(Panel);
    AnimProgressBar->setGeometry(8, 56, 462, 25);
    AnimProgressBar->SetFrameRate(100);
    AnimProgressBar->SetBrushColor(RGBColor(74, 74, 74));
    AnimProgressBar->SetPenColor(RGBColor(234, 234, 242));
    AnimProgressBar->SetBorderHighlight(RGBColor(88, 88, 88));
    AnimProgressBar->SetBorderShadow(RGBColor(39, 39, 39));
    AnimProgressBar->SetBorderWidth(1);
    AnimProgressBar->SetMin(0);
    AnimProgressBar->SetMax(100);
    AnimProgressBar->SetGStyleDone(fdDown);
    AnimProgressBar->SetGStyleUnDone(fdDown);
}

void TdsProgress::showEvent(QShowEvent* event) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    TQuickForm::showEvent(event);
    keyboardWait_.start();
    raise();
}

void TdsProgress::hideEvent(QHideEvent* event) {
    keyboardWait_.stop();
    TQuickForm::hideEvent(event);
}

void TdsProgress::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        cancelled_ = true;
    event->accept(); // F4 and every other key stop here; the dialog never closes itself
}

void TdsProgress::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void TdsProgress::SetTexts(const std::string& caption, const std::string& task, const std::string& status) {
    setWindowTitle(Q(caption));
    lblTask->setText(Q(task));
    lblStatus->setText(Q(status));
}

void TdsProgress::BeginTask(int position, const std::string& caption, const std::string& task,
                            const std::string& status, int intervalMs) {
    // One Esc cancels the operation that was running, not every later one.
    if (stack_.empty())
        cancelled_ = false;
    TPInfo saved{AnimProgressBar->Position(), interval_, windowTitle().toStdString(),
                 lblTask->text().toStdString(), lblStatus->text().toStdString()};
    SetTexts(caption, task, status);
    AnimProgressBar->SetPosition(position);
    interval_ = intervalMs;
    stack_.push_back(std::move(saved));
    update();
    BeginShow();
    show();
    QCoreApplication::processEvents();
}

void TdsProgress::UpdateTask(int position, const std::string& status) {
    if (stack_.empty())
        return;
    AnimProgressBar->SetPosition(position);
    lblStatus->setText(Q(status));
    show();
    const auto now = std::chrono::steady_clock::now();
    if (lastPump_ == std::chrono::steady_clock::time_point{} ||
        now - lastPump_ > std::chrono::milliseconds(interval_)) {
        lastPump_ = now;
        QCoreApplication::processEvents();
    }
}

void TdsProgress::EndTask() {
    if (stack_.empty())
        return;
    const TPInfo saved = std::move(stack_.back());
    stack_.pop_back();
    interval_ = saved.Interval;
    AnimProgressBar->SetPosition(saved.Position);
    SetTexts(saved.Caption, saved.Task, saved.Status);
    EndShow();
    hide();
}

void CreateProgressDialog() {
    if (gProgress)
        return;
    gProgress = new TdsProgress;
    SetProgressHandler({
        [](int position, const std::string& caption, const std::string& task, const std::string& status,
           int intervalMs) { gProgress->BeginTask(position, caption, task, status, intervalMs); },
        [](int position, const std::string& status) { gProgress->UpdateTask(position, status); },
        [] { gProgress->EndTask(); },
        [] { return gProgress->Cancelled(); },
    });
}

void FreeProgressDialog() {
    if (!gProgress)
        return;
    SetProgressHandler({});
    if (gProgress->ShowCount() > 0)
        gProgress->EndShow();
    delete gProgress;
    gProgress = nullptr;
}

TdsProgress* ProgressDialog() {
    return gProgress;
}
