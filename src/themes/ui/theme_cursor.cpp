/*
 * Reads, moves and hides the mouse pointer through Qt's application-wide calls, while FHidden
 * pairs the override cursor set here with exactly one restore.
 */
#include "themes/ui/theme_cursor.h"

#include <QCursor>
#include <QGuiApplication>

TThemeCursor::~TThemeCursor() {
    ShowDefault();
}

QPoint TThemeCursor::Pos() const {
    return QCursor::pos();
}

bool TThemeCursor::CanWarp() const {
    return !QGuiApplication::platformName().startsWith("wayland");
}

void TThemeCursor::Warp(QPoint Screen) {
    if (CanWarp())
        QCursor::setPos(Screen);
}

void TThemeCursor::Hide() {
    if (FHidden)
        return;
    // Qt stacks override cursors, so a second push would need a second restore.
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    FHidden = true;
}

void TThemeCursor::ShowDefault() {
    if (!FHidden)
        return;
    QGuiApplication::restoreOverrideCursor();
    FHidden = false;
}
