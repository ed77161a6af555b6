/*
 * Holds the one copy of the mouse and hint state that all themed controls share, and resets it at
 * start-up.
 */
#include "themes/theme_gui_state.h"

TSPThemeGUIControl* gCapturedControl = nullptr;
bool gHintHandled = false;
std::int64_t gLastMoveTime = kNeverMoved;
std::int32_t gFineStepCount = 0;

std::recursive_mutex& SPThemeGUILock() {
    // Created on the first call, so the lock exists whenever it is first needed.
    static std::recursive_mutex lock;
    return lock;
}

void InitSPThemeGUI() {
    gCapturedControl = nullptr;
    gHintHandled = false;
    gLastMoveTime = kNeverMoved;
    gFineStepCount = 0;
}

void FreeSPThemeGUI() {
    gCapturedControl = nullptr;
}
