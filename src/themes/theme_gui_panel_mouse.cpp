/*
 * Routes mouse events down the panel tree and keeps a drag with the control that started it. While
 * a control holds the mouse, presses are swallowed, moves go to it first and the release goes to
 * it alone; otherwise presses and moves are offered to the children. Each nested panel repeats the
 * same routing for its own children.
 */
#include "themes/theme_gui_body.h"
#include "themes/theme_gui_panel.h"
#include "themes/theme_gui_state.h"

// A panel hands the mouse to the control that holds it, otherwise to its children that take
// the mouse (panels, static and value controls), in list order, until one handles it.

template <class Offer> void TSPThemeGUIPanel::OfferToChildren(bool& Handled, Offer offer) {
    for (std::int32_t i = 0; i < Controls.Count() && !Handled; ++i) {
        TSPThemeGUIControl* child = Controls.GetControl(i);
        // Layer 0 controls are passed over; panels need their own test because their layer is -1.
        if (child->IsVisible() && (child->IsPanel() || child->Layer > 0))
            offer(*child);
    }
}

void TSPThemeGUIPanel::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y,
                                 bool& Handled) {
    // A second button pressed during a drag ends here, so it cannot start another control's
    // action.
    if (gCapturedControl)
        Handled = true;
    if (Handled)
        return;
    OfferToChildren(Handled,
                    [&](TSPThemeGUIControl& child) { child.MouseDown(Button, Shift, X, Y, Handled); });
}

void TSPThemeGUIPanel::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y, bool& Handled) {
    if (gCapturedControl) {
        gCapturedControl->MouseMove(Shift, X, Y, Handled);
        // A holder that leaves the move unhandled lets it go on to the children.
        if (Handled)
            return;
    }
    OfferToChildren(Handled, [&](TSPThemeGUIControl& child) {
        child.MouseMove(Shift, X, Y, Handled);
        // Handled is passed up through every nested panel, so UpdateHint runs for the innermost
        // control first; gHintHandled then stops the enclosing panels from replacing its text.
        if (Handled)
            child.UpdateHint();
    });
}

void TSPThemeGUIPanel::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y,
                               bool& Handled) {
    if (gCapturedControl)
        gCapturedControl->MouseUp(Button, Shift, X, Y, Handled);
    Handled = true;
    if (TSPThemeGUIBody* body = Body->AsBody()) {
        body->SelectMode = false;
        body->Selecting = false;
    }
}
