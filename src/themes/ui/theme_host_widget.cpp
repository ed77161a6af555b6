/*
 * Joins a themed control tree to a Qt window in both directions. AttachBody installs the callbacks
 * through which the tree finds its host and asks for repaints; paint and mouse events go the other
 * way, into the body, and Qt's default handling takes the mouse events it leaves. FBody is not
 * owned, so it must be detached before its owner frees it.
 */
#include "themes/ui/theme_host_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "themes/theme_gui_body.h"
#include "themes/theme_gui_state.h"
#include "themes/ui/choice_list_window.h"
#include "themes/ui/theme_menu_window.h"

TThemeHostWidget::TThemeHostWidget(QWidget* Parent) : QWidget(Parent) {
    // Qt no longer erases the background first, so paintEvent has to fill what the body leaves
    // over.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is down, and the body would miss
    // plain hovering.
    setMouseTracking(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
}

TThemeHostWidget::~TThemeHostWidget() {
    // The body may outlive this window, and its callbacks capture this.
    AttachBody(nullptr);
}

void TThemeHostWidget::AttachBody(TSPThemeGUIBody* Body) {
    if (FBody) {
        // Menus of the tree must not outlive it.
        if (FMenu)
            FMenu->close();
        FBody->Attached = false;
        FBody->OnGetWindowHandle = nullptr;
        FBody->OnInvalidate = nullptr;
        if (FBody->HintControl == &FHints)
            FBody->HintControl = nullptr;
    }
    FBody = Body;
    if (!FBody)
        return;
    FBody->OnGetWindowHandle = [this](TSPThemeGUIControl&, TThemeGUIHost*& Handle) { Handle = this; };
    // repaint paints at once, where update would wait for the event loop.
    FBody->OnInvalidate = [this](TSPThemeGUIControl&) { repaint(); };
    FBody->Attached = true;
}

void TThemeHostWidget::SetHintsShown(bool Shown) {
    if (FBody)
        FBody->HintControl = Shown ? &FHints : nullptr;
}

QPoint TThemeHostWidget::ClientToScreen(QPoint Client) const {
    return mapToGlobal(Client);
}

void TThemeHostWidget::PaintNow(const TRect& Rect) {
    repaint(ToQRect(Rect));
}

QPoint TThemeHostWidget::CursorPos() const {
    return FCursor.Pos();
}

bool TThemeHostWidget::CanWarpCursor() const {
    return FCursor.CanWarp();
}

void TThemeHostWidget::SetCursorPos(QPoint Screen) {
    FCursor.Warp(Screen);
}

void TThemeHostWidget::HideCursor() {
    FCursor.Hide();
}

void TThemeHostWidget::ShowDefaultCursor() {
    FCursor.ShowDefault();
}

void TThemeHostWidget::PopupMenu(std::shared_ptr<TThemePopupMenu> Menu, QPoint Screen) {
    // The menu window deletes itself on closing; FMenu is a QPointer and then reads null instead
    // of dangling.
    if (FMenu)
        FMenu->close();
    FMenu = TThemeMenuWindow::Popup(std::move(Menu), Screen, this);
}

int TThemeHostWidget::RunChoiceList(const std::vector<std::string>& Lines, int Selected, QPoint Screen) {
    // The leading :: reaches the free function, which the method of the same name hides.
    return ::RunChoiceList(this, Lines, Selected, Screen);
}

void TThemeHostWidget::paintEvent(QPaintEvent* Event) {
    QPainter painter(this);
    const QRect area = Event->rect();
    if (FBody) {
        FBody->PaintTo(painter, FromQRect(area));
        // With a body of 100 by 50 in a window of 120 by 60, a full repaint blackens the 20
        // columns on the right and the 10 rows below.
        const QRegion outside = QRegion(area) - QRect(0, 0, FBody->Width, FBody->Height);
        for (const QRect& rect : outside)
            painter.fillRect(rect, Qt::black);
    } else {
        painter.fillRect(area, Qt::black);
    }
}

void TThemeHostWidget::mousePressEvent(QMouseEvent* Event) {
    bool handled = false;
    const QPoint at = Event->position().toPoint();
    if (FBody)
        FBody->MouseDown(Event->button(), Event->modifiers(), at.x(), at.y(), handled);
    if (!handled) {
        // A press that nothing took must not leave an earlier control captured.
        gCapturedControl = nullptr;
        QWidget::mousePressEvent(Event);
    }
}

void TThemeHostWidget::mouseMoveEvent(QMouseEvent* Event) {
    bool handled = false;
    const QPoint at = Event->position().toPoint();
    if (FBody)
        FBody->MouseMove(Event->modifiers(), at.x(), at.y(), handled);
    if (!handled)
        QWidget::mouseMoveEvent(Event);
}

void TThemeHostWidget::mouseReleaseEvent(QMouseEvent* Event) {
    bool handled = false;
    const QPoint at = Event->position().toPoint();
    if (FBody)
        FBody->MouseUp(Event->button(), Event->modifiers(), at.x(), at.y(), handled);
    if (!handled)
        QWidget::mouseReleaseEvent(Event);
}
