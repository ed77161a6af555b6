#pragma once

#include <string>

// A window of another program: a client of the X server of DISPLAY of its own, mapped as it is
// made and gone with the object.
class XOtherProgramWindow {
public:
    XOtherProgramWindow();
    ~XOtherProgramWindow();
    XOtherProgramWindow(const XOtherProgramWindow&) = delete;
    XOtherProgramWindow& operator=(const XOtherProgramWindow&) = delete;

    // Whether the window manager has put it on the screen.
    bool Shown() const;
    // A user's click in its middle, made by the X server; the pointer reaches the window a moment
    // before, as a hand moves it there.
    void Click() const;
    // Whether it has the X server's keyboard focus.
    bool HasKeyboard() const;
    // Waits until the key (an X key name) was pressed in it.
    bool Received(const std::string& key) const;

private:
    void* display_;
    unsigned long window_ = 0;
};
