#pragma once

#include "platform/window_messages.h"
#include "themes/sp_themes.h"
#include "themes/theme_gui_state.h"

#include <QCoreApplication>

namespace sw::test {

// The themes and the themed control tree as the program's start-up makes them, for a test that
// shows themed windows; freed again, after the windows' last posted messages, when it goes.
class ThemedWindows {
public:
    ThemedWindows() {
        InitSPThemes();
        InitSPThemeGUI();
    }
    ~ThemedWindows() {
        Deliver();
        FreeSPThemeGUI();
        FreeSPThemes();
    }
    ThemedWindows(const ThemedWindows&) = delete;
    ThemedWindows& operator=(const ThemedWindows&) = delete;

    // The window events, then every posted message, the ones these post included.
    static void Deliver() {
        QCoreApplication::processEvents();
        while (ProcessPostedMessages() != 0) {
        }
    }
};

} // namespace sw::test
