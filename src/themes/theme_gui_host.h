#pragma once

#include <QPoint>

#include <memory>
#include <string>
#include <vector>

#include "controls/rect_helpers.h"

class TThemePopupMenu;

// What a themed control tree needs of the window that shows it. The tree draws into buffers of
// its own and has no window; the host window gives it coordinates on the screen, shows parts of
// its front buffer at once, moves and hides the cursor, and shows its menus and choice lists.
// A body asks for its host with GetWindowHandle; none means there is no window to draw on.
class TThemeGUIHost {
public:
    virtual ~TThemeGUIHost() = default;

    // A point of the body (the host's client area) on the screen.
    virtual QPoint ClientToScreen(QPoint Client) const = 0;
    // Copies Rect of the body's front buffer onto the window now, without a full repaint.
    virtual void PaintNow(const TRect& Rect) = 0;

    // The cursor's position on the screen.
    virtual QPoint CursorPos() const = 0;
    // Whether the cursor can be put somewhere by the program (not on every platform).
    virtual bool CanWarpCursor() const = 0;
    virtual void SetCursorPos(QPoint Screen) = 0;
    // Hiding twice needs one ShowDefaultCursor to show the cursor again.
    virtual void HideCursor() = 0;
    virtual void ShowDefaultCursor() = 0;

    // Shows Menu with its top-left corner at Screen and returns at once; a chosen item's click
    // handler runs after the menu has closed.
    virtual void PopupMenu(std::shared_ptr<TThemePopupMenu> Menu, QPoint Screen) = 0;
    // Shows Lines in a list window at Screen until the user closes it; answers the line chosen
    // with OK, or -1 when it was cancelled or no line was selected.
    virtual int RunChoiceList(const std::vector<std::string>& Lines, int Selected, QPoint Screen) = 0;
};

// The control whose hint text the tree keeps in step with the themed control under the mouse.
class TThemeHintControl {
public:
    virtual ~TThemeHintControl() = default;
    virtual std::string GetHint() const = 0;
    virtual void SetHint(const std::string& Text) = 0;
    // Hides a hint window that is showing, so that the next one shows the new text.
    virtual void CancelHint() = 0;
};
