/*
 * Turns mouse input on a value control into value changes. A press takes the mouse and then picks
 * the control, offers its choices or starts a drag; accepted moves step the value, and the release
 * ends the drag or counts as a click. A drag keeps an update open from StartDrag to MouseUp, which
 * silences other changes, while SetValueNotified lifts that silence for the user's own. The move
 * limit rests on one global time, so all value controls share it.
 */
#include "themes/theme_gui_controller.h"

#include "controls/control_clock.h"
#include "themes/theme_drag_step.h"
#include "themes/theme_gui_body.h"
#include "themes/theme_gui_host.h"
#include "themes/theme_gui_state.h"

namespace {

// At most one value control move is processed in this time, so that a fast mouse cannot flood
// the owner with value changes.
constexpr std::int64_t kMoveInterval = 50;

} // namespace

TSPThemeGUIController::TSPThemeGUIController(TSPThemeGUIControl* Panel) : TSPThemeGUIControl(Panel) {
    Layer = 2;
}

bool TSPThemeGUIController::TakeMoveSlot() {
    const std::int64_t now = ControlTickCount();
    // After a move accepted at tick 1000, the next is accepted from 1050 on. Refused moves do not
    // store their time, so they cannot delay it further.
    if (now < gLastMoveTime + kMoveInterval)
        return false;
    gLastMoveTime = now;
    return true;
}

float TSPThemeGUIController::Clamped(double Value) const {
    if (Value > Max)
        return Max;
    if (Value < Min)
        return Min;
    return static_cast<float>(Value);
}

void TSPThemeGUIController::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y, bool& Handled) {
    if (!TakeMouseAt(X, Y, Handled))
        return;
    // -1 means that no screen position was recorded, which tells MouseUp not to move the cursor.
    DownScreenX = DownScreenY = -1;
    TSPThemeGUIBody* body = Body->AsBody();
    if (body && body->SelectMode)
        PickInSelectMode();
    else if (!ChoicePopup)
        StartDrag(X, Y);
    else
        OpenChoices();
}

void TSPThemeGUIController::PickInSelectMode() {
    TSPThemeGUIBody& body = *Body->AsBody();
    body.Selecting = true;
    try {
        DoControlClick();
    } catch (...) {
        // Select mode lasts for one pick, so both flags are dropped even when the callback throws.
        body.Selecting = body.SelectMode = false;
        throw;
    }
    body.Selecting = body.SelectMode = false;
    ReleaseMouse();
    Dragging = Moved = false;
}

void TSPThemeGUIController::StartDrag(int X, int Y) {
    // An update still open from an earlier press would raise the count to 2, and the single
    // EndUpdate in MouseUp would then leave it open.
    if (IsUpdating())
        UpdateCount = 0;
    BeginUpdate();
    DownX = static_cast<std::int16_t>(X);
    DownY = static_cast<std::int16_t>(Y);
    DragRefY = static_cast<std::int16_t>(Y);
    Dragging = true;
    Moved = false;
    if (TThemeGUIHost* host = Host()) {
        const QPoint cursor = host->CursorPos();
        DownScreenX = cursor.x();
        DownScreenY = cursor.y();
    }
}

void TSPThemeGUIController::OpenChoices() {
    if (ChoiceList) {
        ShowChoiceList();
    } else if (BuildChoiceMenu()) {
        if (TThemeGUIHost* host = Host())
            host->PopupMenu(Body->AsBody()->PopupMenu, host->ClientToScreen({AbsLeft, AbsTop}));
    }
    // The press ends here; a MouseUp that still arrives finds Dragging false and does not step the
    // value.
    ReleaseMouse();
    Dragging = Moved = false;
}

void TSPThemeGUIController::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y, bool& Handled) {
    if (Dragging) {
        // Skipped moves lose no distance, because DragMove reads the cursor's present position
        // instead of adding up events.
        if (TakeMoveSlot())
            DragMove(Shift);
        return;
    }
    if (gCapturedControl || !Contains(X, Y))
        return;
    // A hover move over this control is handled even when it comes too soon, so that the hint
    // stays this control's; a move elsewhere leaves the move slot to the control under the mouse.
    Handled = true;
    if (!TakeMoveSlot())
        return;
    if (TThemeGUIHost* host = Host())
        host->ShowDefaultCursor();
}

void TSPThemeGUIController::DragMove(Qt::KeyboardModifiers Shift) {
    TThemeGUIHost* host = Host();
    if (!host)
        return;
    const QPoint cursor = host->CursorPos();
    Moved = true;
    if (HideCursor)
        host->HideCursor();
    DragRefY = static_cast<std::int16_t>(DownScreenY);
    // Screen Y grows downward, so moving up is positive: a press at 300 with the cursor now at 290
    // gives 10.
    const int dy = DownScreenY - cursor.y();
    double v = Clamped(DragStepValue(GetValue(), Max - Min, Increment, dy));
    // With Shift the fine step replaces the normal one; its counter lives across the moves and is
    // cleared on release.
    if (Shift & Qt::ShiftModifier)
        v = Clamped(FineStepValue(GetValue(), Increment, dy, gFineStepCount));
    SetValueNotified(static_cast<float>(v));
    // Every processed move measures from the same point, so the cursor never travels. Where the
    // cursor cannot be put back, each move measures from the last one instead.
    if (host->CanWarpCursor()) {
        host->SetCursorPos({DownScreenX, DownScreenY});
    } else {
        DownScreenX = cursor.x();
        DownScreenY = cursor.y();
    }
}

void TSPThemeGUIController::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y,
                                    bool& Handled) {
    ReleaseMouse();
    Handled = true;
    if (Dragging) {
        gFineStepCount = 0;
        try {
            ReleaseStep(Button, X, Y);
        } catch (...) {
            // The update must be closed on this path too, or NotifyChange would stay off after the
            // owner's callback throws.
            EndUpdate();
            throw;
        }
        EndUpdate();
    }
    if (TThemeGUIHost* host = Host()) {
        host->ShowDefaultCursor();
        // A control that hides the cursor puts it back where the press began.
        if (HideCursor && DownScreenX != -1 && host->CanWarpCursor())
            host->SetCursorPos({DownScreenX, DownScreenY});
    }
    Dragging = Moved = false;
}

void TSPThemeGUIController::ReleaseStep(Qt::MouseButton Button, int, int) {
    if (Moved)
        return;
    // With an increment of 0.1, a left click takes 0.5 to 0.6 and another button takes it to 0.4;
    // at the ends of the range Clamped holds it.
    SetValueNotified(Clamped(GetValue() + (Button == Qt::LeftButton ? Increment : -Increment)));
}

void TSPThemeGUIController::SetValueNotified(float Value) {
    NotifyChange = true;
    try {
        SetValue(Value);
    } catch (...) {
        NotifyChange = false;
        throw;
    }
    // The flag is cleared, not restored, so callers need an open update; its EndUpdate sets the
    // flag again.
    NotifyChange = false;
}

void TSPThemeGUIController::SetChosenValue(float Value) {
    ReleaseMouse();
    // As in StartDrag, the count restarts at zero so that the one EndUpdate below really closes
    // the update.
    if (IsUpdating())
        UpdateCount = 0;
    BeginUpdate();
    try {
        SetValueNotified(Value);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}
