#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

// The part of the screen that a plug-in window opening for the first time keeps clear of: the
// main window's menu and tool bar, in screen coordinates, so that the program's commands stay in
// reach. The program installs it with its main window; an empty rectangle, or none installed,
// leaves the whole screen free.
struct TPluginWindowClearance {
    std::function<QRect()> Area;
};

// Replaces the clearance; returns the one installed before.
TPluginWindowClearance SetPluginWindowClearance(TPluginWindowClearance Clearance);

// Where a window of Size opens for the first time on Screen (its available area): centred; when
// that covers Clear, just below Clear, else beside it, else as low as the screen allows. Always
// inside the screen where the window fits.
QPoint FirstPlace(QSize Size, const QRect& Screen, const QRect& Clear);

// Moves a plug-in window to its remembered place: where FirstPlace puts it when it was never
// placed (-10000 for both), and centred again in each direction in which the place lies off the
// desktop, so that the window stays reachable.
void PlaceOnScreen(QWidget& Window, int Left, int Top);

class TQuickPopupCombo;

// Selects the item Step away in a program selector, from the last to the first and from the first
// to the last.
void StepSelection(TQuickPopupCombo& Selector, int Step);
