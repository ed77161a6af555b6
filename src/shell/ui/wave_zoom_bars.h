#pragma once

#include <QMenu>

#include "controls/ui/zoom_scroll_bar.h"

// The main view's horizontal zoom bar: beside its zoom buttons a menu button whose popup sets
// preset zooms and scrolls to the selection's edges or the play position. The items act only
// while the bar belongs to a waveform view port.
class TWaveHorzZoom : public TZoomScrollBar {
    Q_OBJECT
public:
    explicit TWaveHorzZoom(QWidget* parent = nullptr);

    TTimerButton* MenuButton() const { return menuButton_; }
    QMenu& Menu() { return menu_; }
    void UpdateLayout() override;
    // Rebuilds the popup's items.
    void BuildMenu();
    // What the item with the tag does.
    void MenuItemClick(int tag);

private:
    TTimerButton* menuButton_;
    QMenu menu_;
};

// The main view's vertical zoom bar.
class TWaveVertZoom : public TZoomScrollBar {
    Q_OBJECT
public:
    using TZoomScrollBar::TZoomScrollBar;
};
