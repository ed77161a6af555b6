#include "themes/theme_gui_body.h"
#include "themes/theme_gui_control.h"
#include "themes/theme_gui_host.h"
#include "themes/theme_gui_state.h"

// Labels, buttons and meters: a press on the control takes the mouse; the release clicks it,
// wherever the mouse is by then.

void TSPThemeGUIControl::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y, bool& Handled) {
    if (!IsVisible() || !TakeMouseAt(X, Y, Handled))
        return;
    Dragging = true;
    Moved = false;
}

void TSPThemeGUIControl::MouseMove(Qt::KeyboardModifiers, int, int, bool&) {
    if (IsVisible() && Dragging)
        Moved = true;
}

void TSPThemeGUIControl::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int, int, bool&) {
    if (!IsVisible())
        return;
    Dragging = false;
    Moved = false;
    ReleaseMouse();
    // Last, as a click may rebuild the panel and free this control.
    Click(Button, Shift);
}

void TSPThemeGUIControl::UpdateHint() {
    if (gHintHandled)
        return;
    gHintHandled = true;
    std::string text;
    if (OnGetHint)
        OnGetHint(*this, text);
    SetHint(text);
}

void TSPThemeGUIControl::SetHint(const std::string& Text) {
    TSPThemeGUIBody* body = Body->AsBody();
    if (!body || !body->HintControl || body->HintControl->GetHint() == Text)
        return;
    body->HintControl->SetHint(Text);
    // Hidden after the current mouse message, so that the platform's next hint shows the text.
    PostbackCall(kCancelHintRequest, nullptr, PostbackTarget(), 0, 0);
}
