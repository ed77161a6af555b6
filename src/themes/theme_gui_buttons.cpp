/*
 * Implements the controls that react to clicks: a push button, a page tab and two menu buttons.
 * SPUpdate looks up a style in the theme's button list and works out the position, and Paint draws
 * with both, so SPUpdate has to run first. The classes differ mainly in Click, which raises a
 * callback, switches a page, or has the owner fill the body's popup menu and hands it to the host
 * window.
 */
#include "themes/theme_gui_buttons.h"

#include <exception>

#include "themes/sp_themes.h"
#include "themes/theme_drawing.h"
#include "themes/theme_gui_body.h"
#include "themes/theme_gui_host.h"
#include "themes/theme_gui_panel.h"

TSPThemeGUIButton::TSPThemeGUIButton(TSPThemeGUIControl* Parent) : TSPThemeGUIControl(Parent) {
    Layer = 1;
    Down = false;
    HideCursor = false;
}

void TSPThemeGUIButton::SPUpdate() {
    SetSPThemeControlIndex(SPThemeControlIndex);
    UpdatePosition();
}

void TSPThemeGUIButton::SetSPThemeControlIndex(std::int16_t Index) {
    TSPThemeGUIControl::SetSPThemeControlIndex(Index);
    TSPTheme* theme = Theme();
    // Without a theme the style becomes null, which Paint checks before it dereferences the
    // pointer.
    fSPThemeControl = theme ? GetThemeStyle(theme->Buttons.get(), Index) : nullptr;
}

void TSPThemeGUIButton::Paint(QPainter& Painter) {
    TRect r = BoundsRect();
    if (!fSPThemeControl) {
        DrawNoThemeControl(Painter, r);
        PaintRect = r;
        return;
    }
    DrawThemeToggle(*fSPThemeControl, Painter, r, IsDown(), "", GetCaption(), PaintRect);
    // The size is read back from r after drawing, so that later hit tests use whatever rectangle
    // the drawing left there.
    Width = static_cast<std::int16_t>(RectWidth(r));
    Height = static_cast<std::int16_t>(RectHeight(r));
}

void TSPThemeGUIButton::Click(Qt::MouseButton, Qt::KeyboardModifiers) {
    if (OnClick)
        OnClick(*this);
}

void TSPThemeGUINoteBookButton::Click(Qt::MouseButton, Qt::KeyboardModifiers) {
    if (!Parent || !Parent->IsPanel())
        return;
    auto* parent = static_cast<TSPThemeGUIPanel*>(Parent);
    parent->SetPage(PageGroup, Page);
    TSPThemeGUIControl* shown = Parent;
    // LevelsUp 0 stays at Parent and 1 reaches the grandparent; if the chain ends early, shown is
    // null and no page is shown.
    for (std::int32_t level = 0; shown && level < LevelsUp; ++level)
        shown = shown->Parent;
    if (shown && shown->IsPanel())
        static_cast<TSPThemeGUIPanel*>(shown)->ShowPage(PageGroup, Page);
    if (RegionKey == -1)
        return;
    if (TSPThemeGUIBody* body = Body->AsBody())
        body->Invalidate(true, true, body->GetPageRegion(RegionKey), true);
}

void TSPThemeGUISubPresetsButton::Click(Qt::MouseButton Button, Qt::KeyboardModifiers) {
    Popup(Button);
}

void TSPThemeGUISubPresetsButton::Popup(Qt::MouseButton Button) {
    TSPThemeGUIBody* body = Body->AsBody();
    if (!OnPopup || !body)
        return;
    body->NewPopupMenu();
    // This shared pointer keeps the menu alive while OnPopup runs, even if the handler makes the
    // body replace its own.
    const std::shared_ptr<TThemePopupMenu> menu = body->PopupMenu;
    OnPopup(*this, *menu, Button == Qt::LeftButton);
    if (TThemeGUIHost* host = Host())
        host->PopupMenu(menu, host->ClientToScreen({AbsLeft, AbsTop}));
}

TSPThemeGUIPopupButton::TSPThemeGUIPopupButton(TSPThemeGUIControl* Panel)
    : TSPThemeGUISubPresetsButton(Panel) {
    Down = true;
}

void TSPThemeGUIPopupButton::Click(Qt::MouseButton Button, Qt::KeyboardModifiers) {
    try {
        Popup(Button);
    } catch (const std::exception&) {
        // A menu that could not be built is not shown; the panel goes on.
    }
}
