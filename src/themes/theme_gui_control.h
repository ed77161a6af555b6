#pragma once

#include <Qt>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/rect_helpers.h"
#include "engine/postback.h"

class QPainter;
class TSPTheme;
class TSPThemeControl;
class TSPThemeGUIBody;
class TSPThemeGUIControl;
class TThemeGUIHost;

// The names of a choice control's choices, as its owner gives them.
using TCtrlChoicesArray = std::vector<std::string>;

using TGUINotifyEvent = std::function<void(TSPThemeGUIControl& Sender)>;
using TGUITextEvent = std::function<void(TSPThemeGUIControl& Sender, std::string& Text)>;
using TGUIValueEvent = std::function<void(TSPThemeGUIControl& Sender, float& Value)>;
using TGUIValueTextEvent = std::function<void(TSPThemeGUIControl& Sender, std::string& Text, float Value)>;
using TGUIChoicesEvent =
    std::function<void(TSPThemeGUIControl& Sender, TCtrlChoicesArray& Choices, std::int32_t& Count)>;

// Postback request codes of the themed controls.
inline constexpr std::int32_t kRedrawRequest = 1000;
inline constexpr std::int32_t kCancelHintRequest = 1001;

// A windowless themed control: the root of the control tree of a plug-in panel. Controls live in
// panels (TSPThemeGUIPanel), the root panel is the body (TSPThemeGUIBody), which composes the
// tree into its buffers and is shown by a host window. Coordinates are pixels of the body.
//
// Value controls hold no value: they read it with OnGetValue and report the user's changes with
// OnValueChange. A change that arrives on any thread asks for a redraw with PostRedraw; the
// request reaches the window thread through the postback channel.
class TSPThemeGUIControl {
public:
    // Joins Parent (when given) and finds the body by following the parents upward.
    explicit TSPThemeGUIControl(TSPThemeGUIControl* Parent);
    // Drops this control's queued requests, releases the mouse when it holds it, and leaves its
    // parent.
    virtual ~TSPThemeGUIControl();
    TSPThemeGUIControl(const TSPThemeGUIControl&) = delete;
    TSPThemeGUIControl& operator=(const TSPThemeGUIControl&) = delete;

    // Leaves the old parent and joins NewParent (when given).
    virtual void SetParent(TSPThemeGUIControl* NewParent);
    // Panels keep their children; other controls have none.
    virtual void AddControl(TSPThemeGUIControl*) {}
    virtual void RemoveControl(TSPThemeGUIControl*) {}
    virtual void Paint(QPainter&) {}
    // Resolves the control's theme entry and its position in the body.
    virtual void SPUpdate() {}
    virtual void Click(Qt::MouseButton, Qt::KeyboardModifiers) {}
    // The mouse, in body coordinates. A control that sets Handled has taken the event.
    virtual void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool& Handled);
    virtual void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y, bool& Handled);
    virtual void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool& Handled);
    // Visible as far as its parents go; panels add their own conditions.
    virtual bool IsVisible() const;
    virtual void SetSPThemeControlIndex(std::int16_t Index);
    // Panels take the style Index, and pass it down to their panels.
    virtual void SetPanelsSPThemeControlIndex(std::int16_t) {}
    // Raises OnControlClick.
    virtual void DoControlClick();
    // Allows the next redraw request; panels allow it for every control inside.
    virtual void ResetRedraw();
    virtual void SetSPThemeIndex(std::int16_t Index);
    // The body, when this control is one.
    virtual TSPThemeGUIBody* AsBody() { return nullptr; }
    virtual bool IsPanel() const { return false; }

    float GetValue();
    // A different value raises OnValueChange when the user made it (NotifyChange) and events are
    // enabled, and asks for a redraw; the current value does nothing.
    void SetValue(float Value);
    void SetIncrement(float Value);
    // Where the value lies in Min..Max, in percent; 0 for an empty range.
    float GetValuePercent();
    // While an update is open, changes are not the user's: NotifyChange is cleared at the first
    // BeginUpdate and set again when the last EndUpdate closes it.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return UpdateCount != 0; }

    // Any thread. Asks for a redraw on the window thread; any number of requests before it runs
    // cost one redraw. Full recomposes the whole body, otherwise only this control is repainted.
    void PostRedraw(bool Full);
    // Window thread. Full: the body is invalidated and composed when its host repaints. Partial:
    // the control is repainted in the front buffer over the background and copied to the host
    // window at once.
    void Redraw(bool Full);
    // Runs a queued request on the window thread: a redraw, or hiding the hint window.
    void HandlePostback(const TPostbackRecord& Record);

    std::string GetCaption();
    TRect GetClientRect() const { return {0, 0, Width, Height}; }
    // AbsTop and AbsLeft from the parent's position and Top and Left.
    void UpdatePosition();
    int GetBottom() const { return AbsTop + Height; }
    int GetRight() const { return AbsLeft + Width; }
    // The control's rectangle in the body.
    TRect BoundsRect() const { return {AbsLeft, AbsTop, AbsLeft + Width, AbsTop + Height}; }
    // The host window of the tree, or none.
    TThemeGUIHost* Host();
    TSPThemeControl* SPThemeControl() const { return fSPThemeControl; }

    // Brings the host's hint up to date with this control once per mouse move.
    void UpdateHint();
    // Gives the host's hint control Text, and hides a hint showing another text.
    void SetHint(const std::string& Text);

    TGUIChoicesEvent OnGetChoices;
    TGUITextEvent OnGetHint;
    TGUITextEvent OnGetCaption;
    std::int16_t DragRefY = 0;
    std::int16_t DownY = 0;
    std::int16_t DownX = 0;
    std::int32_t DownScreenX = 0;
    std::int32_t DownScreenY = 0;
    bool Dragging = false;
    bool Moved = false;
    bool HideCursor = false;
    std::int16_t UpdateCount = 0;
    // Everything the control covered when it was last painted.
    TRect PaintRect;
    // No redraw request of this control is queued.
    std::atomic<bool> RedrawArmed{true};
    TSPThemeGUIControl* Body;
    TSPThemeGUIControl* Parent = nullptr;
    TGUIValueEvent OnValueChange;
    TGUIValueEvent OnGetValue;
    TGUINotifyEvent OnControlClick;
    TGUIValueTextEvent OnGetValueText;
    float Max = 1.0f;
    float Min = 0;
    float Increment = 0.1f;
    bool NotifyChange = false;
    bool ChangeEventsEnabled = true;
    bool Visible = true;
    bool Active = false;
    // -1 panel, 0 plain, 1 static (painted into the background), 2 dynamic (value controls,
    // painted into the front buffer).
    std::int16_t Layer = 0;
    std::int16_t Width = 8;
    std::int16_t Height = 8;
    std::int16_t AbsTop = 0;
    std::int16_t AbsLeft = 0;
    std::int16_t Top = 0;
    std::int16_t Left = 0;
    std::int16_t SPThemeIndex = 0;
    std::int16_t SPThemeControlIndex = 1;
    bool IsValueEdit = false;
    // A fader is a slider, a meter a level meter.
    bool IsLinear = false;
    bool IsHorizontal = false;
    std::string Caption;
    bool ShowCaption = false;
    bool ShowValue = false;
    bool FrameOnly = false;
    // A click opens the choices instead of starting a drag; in a list window with ChoiceList.
    bool ChoicePopup = false;
    bool ChoiceList = false;
    // The owner's number for the control (a plug-in's parameter index).
    std::int16_t Index = -1;
    // Page group of a panel or page button (0 none), its page, and the group's active page.
    std::int16_t PageGroup = 0;
    std::int16_t Page = 0;
    std::int16_t ActivePage = 0;
    // Caption alignment of faders and switches; 3 keeps the style's.
    std::uint8_t HAlign = 3;
    std::uint8_t VAlign = 3;
    std::int16_t Tag = 0;

protected:
    bool Contains(int X, int Y) const;
    // A press at (X, Y): true when the control takes the mouse now. A press while it holds the
    // mouse already is handled, and answers false.
    bool TakeMouseAt(int X, int Y, bool& Handled);
    void ReleaseMouse();
    // The theme SPThemeIndex selects, or none.
    TSPTheme* Theme() const;

    TSPThemeControl* fSPThemeControl = nullptr;

private:
    TPostbackMethod PostbackTarget();
};
