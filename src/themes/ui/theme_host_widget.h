#pragma once

#include <QPointer>
#include <QWidget>

#include "themes/theme_gui_host.h"
#include "themes/ui/theme_cursor.h"
#include "themes/ui/theme_hint_target.h"
#include "themes/ui/theme_menu_window.h"

class TSPThemeGUIBody;

// A window that shows a themed control tree: it paints the body's front buffer, hands its mouse
// events to the body (and handles those the body leaves), and gives the tree what it needs of a
// window. Black and opaque where the body does not reach.
class TThemeHostWidget : public QWidget, public TThemeGUIHost {
public:
    explicit TThemeHostWidget(QWidget* Parent = nullptr);
    // Detaches the body.
    ~TThemeHostWidget() override;

    // Shows Body here: its window handle, its invalidation and its attached mark; none detaches
    // the body shown before. The body stays its owner's.
    void AttachBody(TSPThemeGUIBody* Body);
    TSPThemeGUIBody* AttachedBody() const { return FBody; }
    // Makes this window the body's hint control: its tool tip follows the control under the mouse.
    void SetHintsShown(bool Shown);
    // The menu window open for the tree, or none.
    TThemeMenuWindow* OpenMenu() const { return FMenu; }

    QPoint ClientToScreen(QPoint Client) const override;
    void PaintNow(const TRect& Rect) override;
    QPoint CursorPos() const override;
    bool CanWarpCursor() const override;
    void SetCursorPos(QPoint Screen) override;
    void HideCursor() override;
    void ShowDefaultCursor() override;
    void PopupMenu(std::shared_ptr<TThemePopupMenu> Menu, QPoint Screen) override;
    int RunChoiceList(const std::vector<std::string>& Lines, int Selected, QPoint Screen) override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    TSPThemeGUIBody* FBody = nullptr;
    TThemeCursor FCursor;
    TThemeHintTarget FHints{this};
    QPointer<TThemeMenuWindow> FMenu;
};
