/*
 * Implements what themed controls share: joining and leaving the control tree, positions, values
 * read and reported through callbacks, and mouse capture. One global, gCapturedControl, names the
 * control that holds the mouse; TakeMouseAt sets it, and ReleaseMouse or the holder's destructor
 * clears it. SetValue reports to the owner only while NotifyChange is set, a flag that the
 * outermost BeginUpdate and EndUpdate switch off and on.
 */
#include "themes/theme_gui_control.h"

#include "themes/sp_themes.h"
#include "themes/theme_gui_body.h"
#include "themes/theme_gui_state.h"

TSPThemeGUIControl::TSPThemeGUIControl(TSPThemeGUIControl* Parent) : Body(this) {
    if (Parent) {
        this->Parent = Parent;
        // Only the base part of this object exists here, so AddControl must not count on overrides
        // of the derived class.
        Parent->AddControl(this);
    }
    // Ends at the topmost ancestor. Body is never null, but it is a real body only if AsBody says
    // so.
    for (TSPThemeGUIControl* up = Parent; up; up = up->Parent)
        Body = up;
}

TSPThemeGUIControl::~TSPThemeGUIControl() {
    // A request left in the queue would call HandlePostback on a destroyed control.
    CancelPostbacks(PostbackTarget());
    if (gCapturedControl == this)
        gCapturedControl = nullptr;
    if (Parent)
        Parent->RemoveControl(this);
}

TPostbackMethod TSPThemeGUIControl::PostbackTarget() {
    return PostbackMethod<TSPThemeGUIControl, &TSPThemeGUIControl::HandlePostback>(this);
}

void TSPThemeGUIControl::SetParent(TSPThemeGUIControl* NewParent) {
    if (Parent)
        Parent->RemoveControl(this);
    Parent = NewParent;
    if (NewParent)
        NewParent->AddControl(this);
}

bool TSPThemeGUIControl::IsVisible() const {
    return !Parent || Parent->IsVisible();
}

void TSPThemeGUIControl::SetSPThemeControlIndex(std::int16_t Index) {
    SPThemeControlIndex = Index;
}

void TSPThemeGUIControl::DoControlClick() {
    if (OnControlClick)
        OnControlClick(*this);
}

void TSPThemeGUIControl::ResetRedraw() {
    RedrawArmed = true;
}

void TSPThemeGUIControl::SetSPThemeIndex(std::int16_t Index) {
    SPThemeIndex = Index;
    SPUpdate();
}

float TSPThemeGUIControl::GetValue() {
    float value = 0;
    if (OnGetValue)
        OnGetValue(*this, value);
    return value;
}

void TSPThemeGUIControl::SetValue(float Value) {
    if (Value == GetValue())
        return;
    if (NotifyChange && ChangeEventsEnabled && OnValueChange)
        OnValueChange(*this, Value);
    // The redraw is requested even when the callback was held back, so changes made by the program
    // show as well.
    PostRedraw(false);
}

void TSPThemeGUIControl::SetIncrement(float Value) {
    if (Value != Increment)
        Increment = Value;
}

float TSPThemeGUIControl::GetValuePercent() {
    // Avoids a division by zero; otherwise 0.5 in a range of 0 to 2 gives 25.
    if (Max == Min)
        return 0;
    return (GetValue() - Min) * 100 / (Max - Min);
}

void TSPThemeGUIControl::BeginUpdate() {
    if (UpdateCount == 0)
        NotifyChange = false;
    ++UpdateCount;
}

void TSPThemeGUIControl::EndUpdate() {
    // Tests the count before the decrement, so 1 means that the outermost update is closing.
    if (UpdateCount-- == 1)
        NotifyChange = true;
}

std::string TSPThemeGUIControl::GetCaption() {
    std::string text = Caption;
    // The handler starts from the fixed Caption and may replace it or leave it.
    if (OnGetCaption)
        OnGetCaption(*this, text);
    return text;
}

void TSPThemeGUIControl::UpdatePosition() {
    // Uses the parent's absolute position as it stands, so parents must be updated before their
    // children.
    if (Parent) {
        AbsTop = static_cast<std::int16_t>(Parent->AbsTop + Top);
        AbsLeft = static_cast<std::int16_t>(Parent->AbsLeft + Left);
    } else {
        AbsTop = Top;
        AbsLeft = Left;
    }
}

TThemeGUIHost* TSPThemeGUIControl::Host() {
    TSPThemeGUIBody* body = Body->AsBody();
    return body ? body->GetWindowHandle() : nullptr;
}

TSPTheme* TSPThemeGUIControl::Theme() const {
    return gSPThemes ? gSPThemes->GetAItem(SPThemeIndex) : nullptr;
}

bool TSPThemeGUIControl::Contains(int X, int Y) const {
    // The right and bottom edges are outside: AbsLeft 10 with Width 8 covers 10 to 17, so adjacent
    // controls never share a pixel.
    return AbsLeft <= X && X < AbsLeft + Width && AbsTop <= Y && Y < AbsTop + Height;
}

bool TSPThemeGUIControl::TakeMouseAt(int X, int Y, bool& Handled) {
    if (gCapturedControl == this) {
        // A second button pressed during a drag is swallowed here, and the false answer keeps the
        // caller from starting another drag.
        Handled = true;
        return false;
    }
    if (!Contains(X, Y))
        return false;
    gCapturedControl = this;
    Handled = true;
    return true;
}

void TSPThemeGUIControl::ReleaseMouse() {
    gCapturedControl = nullptr;
}
