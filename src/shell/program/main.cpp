#include "engine/dsp_lock.h"
#include "engine/postback.h"
#include "platform/qt_message_pump.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
#ifdef SONWICK_L
    QApplication::setApplicationName("Sonwick_L");
#else
    QApplication::setApplicationName("Sonwick");
#endif
    // Calls posted from audio threads are delivered by the Qt event loop of this thread.
    QtMessagePump messagePump;
    InitPostbackWindow();
    CreateDspLock();

    DonePostbackWindow();
    FreeDspLocks();
    return 0;
}
