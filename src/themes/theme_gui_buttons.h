#pragma once

#include <cstdint>
#include <functional>

#include "themes/theme_gui_control.h"

class TThemePopupMenu;

// Fills a button's popup menu each time it opens; LeftButton tells which button clicked.
using TGUIPopupEvent =
    std::function<void(TSPThemeGUIControl& Sender, TThemePopupMenu& Menu, bool LeftButton)>;

// A push button: the down picture while Down, else the up picture, with the caption inside. It
// acts on the release of a press that began on it, wherever the mouse is by then.
class TSPThemeGUIButton : public TSPThemeGUIControl {
public:
    explicit TSPThemeGUIButton(TSPThemeGUIControl* Parent);

    void SPUpdate() override;
    void SetSPThemeControlIndex(std::int16_t Index) override;
    void Paint(QPainter& Painter) override;
    // Raises OnClick.
    void Click(Qt::MouseButton Button, Qt::KeyboardModifiers Shift) override;
    // Whether the button is drawn down.
    virtual bool IsDown() const { return Down; }

    TGUINotifyEvent OnClick;
    bool Down = false;
};

// A page tab: drawn down while its page is the group's active page; a click shows its page.
class TSPThemeGUINoteBookButton : public TSPThemeGUIButton {
public:
    using TSPThemeGUIButton::TSPThemeGUIButton;

    bool IsDown() const override { return Page == ActivePage; }
    // Sets the page in the parent, shows it in the panel LevelsUp parents above, and recomposes
    // the page region RegionKey when there is one.
    void Click(Qt::MouseButton Button, Qt::KeyboardModifiers Shift) override;

    std::int32_t LevelsUp = 0;
    std::int32_t RegionKey = -1;
};

// Opens the body's popup menu below its top-left corner, filled by OnPopup.
class TSPThemeGUISubPresetsButton : public TSPThemeGUIButton {
public:
    using TSPThemeGUIButton::TSPThemeGUIButton;

    void Click(Qt::MouseButton Button, Qt::KeyboardModifiers Shift) override;

    TGUIPopupEvent OnPopup;

protected:
    void Popup(Qt::MouseButton Button);
};

// A menu button ("Menu..."): drawn down, and a failure while its menu is built is dropped.
class TSPThemeGUIPopupButton : public TSPThemeGUISubPresetsButton {
public:
    explicit TSPThemeGUIPopupButton(TSPThemeGUIControl* Panel);

    void Click(Qt::MouseButton Button, Qt::KeyboardModifiers Shift) override;
};
