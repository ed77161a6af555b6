#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QScrollArea;
class QWidget;

// The part of the screen that a plug-in window opening for the first time keeps clear of: the
// main window's menu and tool bar, in screen coordinates, so that the program's commands stay in
// reach; and what the window manager draws around the main window, which it draws around a plug-in
// window too. The program installs it with its main window; an empty rectangle, or none installed,
// leaves the whole screen free, and no margins count no frame.
struct TPluginWindowClearance {
    std::function<QRect()> Area;
    std::function<QMargins()> FrameMargins;
};

// Replaces the clearance; returns the one installed before.
TPluginWindowClearance SetPluginWindowClearance(TPluginWindowClearance Clearance);

// Where a window whose whole size (the window manager's frame included) is Size opens for the first
// time on Screen (its available area), and how big: centred; when that covers Clear, just below
// Clear, else right of it, else left of it, else above it. Where none of these has room for the
// whole window, it is made smaller to fit the one that shows the most of it, its contents to be
// scrolled. Always wholly inside the screen, made smaller where the screen is; over Clear only when
// the screen has no room beside it at all. A window made shorter is made Wider too, as far as the
// room allows: its contents' whole width then shows beside the vertical scroll bar.
QRect FirstPlace(QSize Size, const QRect& Screen, const QRect& Clear, int Wider);

// A plug-in window shows its editor in Contents, a scroll area across the window's whole width.
// Where the two functions below make the window shorter than it is, the editor scrolls up and down,
// and the window is made wider by what the vertical scroll bar takes from the editor, as far as the
// screen allows: no horizontal scroll bar appears while the screen has room for the editor's width.

// Moves a plug-in window to its remembered place: where FirstPlace puts it when it was never
// placed (-10000 for both), and centred again in each direction in which the place lies off the
// desktop, so that the window stays reachable; then wholly on the screen: shortened to the room left
// at its place while that holds half of it, else moved in. Answers the size the window takes: its
// own, or the one it was made, which the window applies itself.
QSize PlaceOnScreen(QWidget& Window, const QScrollArea& Contents, int Left, int Top);

// A shown plug-in window whose size changed (its plug-in asked for another) is placed as it would
// have opened at that size, when the change took it off the screen or over the main window's menu
// (it was at Before, in screen coordinates with its frame); else it stays. Answers the size the
// window takes, as PlaceOnScreen does.
QSize KeepOnScreen(QWidget& Window, const QScrollArea& Contents, const QRect& Before);

class TQuickPopupCombo;

// Selects the item Step away in a program selector, from the last to the first and from the first
// to the last.
void StepSelection(TQuickPopupCombo& Selector, int Step);
