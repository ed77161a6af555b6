#pragma once

class QWidget;

// Moves a plug-in window to its remembered place: centred on the screen's available area when it
// was never placed (-10000 for both), and centred again in each direction in which the place
// lies off the desktop, so that the window stays reachable.
void PlaceOnScreen(QWidget& Window, int Left, int Top);

class TQuickPopupCombo;

// Selects the item Step away in a program selector, from the last to the first and from the first
// to the last.
void StepSelection(TQuickPopupCombo& Selector, int Step);
