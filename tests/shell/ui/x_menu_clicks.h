#pragma once

#include <QPoint>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// A user's left click at Point of the widget, made by the X server (a window manager sees it).
void XClickOn(const QWidget& widget, QPoint point);

// Opens Menu by a click on its title in the menu bar; false when it did not open on the screen.
bool XOpenMenu(QMenuBar& bar, QMenu& menu);

// Opens Menu and clicks Item in it, as a user picks a command.
bool XChoose(QMenuBar& bar, QMenu& menu, QAction& item);
