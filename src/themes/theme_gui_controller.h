#pragma once

#include "themes/theme_gui_control.h"

// A value control: faders (knobs, sliders, value fields) and switches. A vertical drag steps its
// value (with Shift one increment per move), a click without a move steps it by one increment
// (left button up, others down), and a choice control offers its choices in a menu or a list
// window instead. In the body's select mode a click picks the control (OnControlClick) instead.
class TSPThemeGUIController : public TSPThemeGUIControl {
public:
    explicit TSPThemeGUIController(TSPThemeGUIControl* Panel);

    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool& Handled) override;
    void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y, bool& Handled) override;
    void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool& Handled) override;

    // Fills the body's popup menu with the shown choices; false (no menu) without choices.
    bool BuildChoiceMenu();
    // The user picked the choice Tag of a menu whose highest choice index is MenuTag.
    void ChoiceMenuClick(std::int32_t Tag, std::int32_t MenuTag);
    // Shows the choices in a list window and takes the line chosen with OK.
    void ShowChoiceList();

protected:
    // The release of a press that was a click or ended a drag, at (X, Y): steps the value by one
    // increment unless the mouse moved.
    virtual void ReleaseStep(Qt::MouseButton Button, int X, int Y);
    // SetValue as the user's change: NotifyChange is set around it.
    void SetValueNotified(float Value);
    // A value the user chose from the choices: the mouse is released and the value set as the
    // user's change within an update of its own.
    void SetChosenValue(float Value);
    float Clamped(double Value) const;

private:
    void StartDrag(int X, int Y);
    void DragMove(Qt::KeyboardModifiers Shift);
    void PickInSelectMode();
    void OpenChoices();
    // Whether a value control's move may be processed now; takes the move slot when it may.
    static bool TakeMoveSlot();
};
