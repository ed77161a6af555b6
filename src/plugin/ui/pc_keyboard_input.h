#pragma once

#include "plugin/pc_keyboard_player.h"

#include <QObject>

#include <cstdint>
#include <functional>

class QKeyEvent;
class QWidget;
class TDSPPLuginX;

// Plays a plug-in from the computer keyboard while its window has the keyboard: every key
// pressed in the window (before its controls see it) that the PC-keyboard map holds goes to a
// TPCKeyboardPlayer while Enabled answers true; other keys reach the controls as before. When the
// window loses the keyboard or hides, the notes still held end. The window owns it and frees it
// first when it goes.
class TPCKeyboardInput : public QObject {
public:
    TPCKeyboardInput(QWidget& Window, TDSPPLuginX& Plugin, std::function<bool()> Enabled);
    ~TPCKeyboardInput() override;

    bool eventFilter(QObject* Watched, QEvent* Event) override;

    // The Windows virtual-key code of a key, as the map holds it; 0 for a key no map can hold.
    static uint16_t VirtualKey(const QKeyEvent& Event);

    TPCKeyboardPlayer Player;

private:
    QWidget& fWindow;
    std::function<bool()> fEnabled;
};
