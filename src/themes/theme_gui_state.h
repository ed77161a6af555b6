#pragma once

#include <cstdint>
#include <mutex>

class TSPThemeGUIControl;

// Shared state of the themed controls; all of it is used on the window thread.

// Serialises composing, partial redraws and copying the front buffer to a window; re-entrant,
// as nested panels take it again during one compose. The theme drawing lock is taken inside it.
std::recursive_mutex& SPThemeGUILock();
// The control that took the mouse at a mouse-down; it gets every move and the release.
extern TSPThemeGUIControl* gCapturedControl;
// A hint was already brought up to date during the current mouse move.
extern bool gHintHandled;
// When the last mouse move of a value control was processed (controls' clock, milliseconds);
// kNeverMoved before the first.
extern std::int64_t gLastMoveTime;
inline constexpr std::int64_t kNeverMoved = INT64_MIN / 2;
// Counts the fine (Shift) drag steps: four steps, then one move that holds.
extern std::int32_t gFineStepCount;

// Start-up step: no control holds the mouse, no move was processed, no fine step counted.
void InitSPThemeGUI();
// Shut-down step: forgets the control that held the mouse.
void FreeSPThemeGUI();
