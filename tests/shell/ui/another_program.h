#pragma once

#include <string>
#include <sys/types.h>

// Another program's window on the test's X server (tests/tools/xkeyclient) at a screen point,
// shown once made; ended with this object.
class TAnotherProgram {
public:
    TAnotherProgram(int x, int y);
    ~TAnotherProgram();
    TAnotherProgram(const TAnotherProgram&) = delete;
    TAnotherProgram& operator=(const TAnotherProgram&) = delete;

    // Its window, 0 when it did not show.
    unsigned long Window() const { return window_; }
    // Whether the X server has given it the keyboard.
    bool HasKeyboard() const;
    // Clicks into its window, as a user goes to it; true once it has the keyboard.
    bool TakeKeyboard() const;
    // Waits until it has told that the key (an X key name) was pressed in its window.
    bool Received(const std::string& key);

private:
    // Lines it printed since the last call appended to what it printed before.
    void Read();

    int x_, y_;
    pid_t pid_ = -1;
    int output_ = -1;
    unsigned long window_ = 0;
    std::string printed_;
};
