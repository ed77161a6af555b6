#include "plugin/ui/pc_keyboard_input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

constexpr uint16_t kNumPad0 = 96;
constexpr uint16_t kF1 = 112;

struct TKeyCode {
    int Key;
    uint16_t Code;
};

// Keys whose code is not their Qt key: punctuation by the key that types it, shifted or not.
constexpr TKeyCode kMainKeys[] = {
    {Qt::Key_BracketLeft, 219},  {Qt::Key_BraceLeft, 219},  {Qt::Key_Equal, 187}, {Qt::Key_Plus, 187},
    {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221}, {Qt::Key_Left, 37},   {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},         {Qt::Key_Down, 40},
};
constexpr TKeyCode kPadKeys[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Slash, 111}, {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},        {Qt::Key_Right, 39},  {Qt::Key_Down, 40},
};

uint16_t Lookup(const TKeyCode* Begin, const TKeyCode* End, int Key) {
    for (const TKeyCode* k = Begin; k != End; ++k) {
        if (k->Key == Key) {
            return k->Code;
        }
    }
    return 0;
}

} // namespace

TPCKeyboardInput::TPCKeyboardInput(QWidget& Window, TDSPPLuginX& Plugin, std::function<bool()> Enabled)
    : Player(Plugin), fWindow(Window), fEnabled(std::move(Enabled)) {
    // Keys go to the control that has the focus: the application's filter sees them first.
    qApp->installEventFilter(this);
}

TPCKeyboardInput::~TPCKeyboardInput() {
    qApp->removeEventFilter(this);
}

uint16_t TPCKeyboardInput::VirtualKey(const QKeyEvent& Event) {
    const int key = Event.key();
    if (Event.modifiers() & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) {
            return static_cast<uint16_t>(kNumPad0 + key - Qt::Key_0);
        }
        return Lookup(std::begin(kPadKeys), std::end(kPadKeys), key);
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return static_cast<uint16_t>(key);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        return static_cast<uint16_t>(kF1 + key - Qt::Key_F1);
    }
    return Lookup(std::begin(kMainKeys), std::end(kMainKeys), key);
}

bool TPCKeyboardInput::eventFilter(QObject* Watched, QEvent* Event) {
    const QEvent::Type type = Event->type();
    if (Watched == &fWindow && (type == QEvent::WindowDeactivate || type == QEvent::Hide)) {
        Player.ReleaseAll();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
        return false;
    }
    // Only the window's own controls: its menus and dialogs are windows of their own.
    const auto* widget = qobject_cast<QWidget*>(Watched);
    if (widget == nullptr || widget->window() != &fWindow) {
        return false;
    }
    const auto& key = static_cast<const QKeyEvent&>(*Event);
    const uint16_t code = VirtualKey(key);
    // A note still held ends even when playing was switched off meanwhile.
    if (!fEnabled() && !(type == QEvent::KeyRelease && Player.Holds(code))) {
        return false;
    }
    if (key.isAutoRepeat()) {
        return TPCKeyboardPlayer::IsMapped(code);
    }
    return type == QEvent::KeyPress ? Player.KeyDown(code) : Player.KeyUp(code);
}
