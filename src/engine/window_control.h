#pragma once

#include "dsp/dsp_control.h"
#include "platform/window_messages.h"

// Base of drivers and devices: a DSP control that can own a hidden message window whose
// messages reach a window procedure of the object's choice.
class TSPWindowControl : public TDSPControl {
public:
    struct TMessage {
        MessageCode Code = 0;
        WParam wParam = 0;
        LParam lParam = 0;
        std::intptr_t Result = 0;
    };

    TSPWindowControl() = default;
    ~TSPWindowControl() override;

    // Replaces any window of the control by a new one. With a procedure, the window's messages go
    // to it; without, they are dropped.
    void CreateWindow(WindowProcedure procedure = {});
    void DestroyWindow();

    bool WindowCreated() const { return fWindow != 0; }
    WindowHandle Window() const { return fWindow; }

    // A message for the object; nothing in the base.
    virtual void WndProc(TMessage& message);

private:
    WindowHandle fWindow = 0;
};
