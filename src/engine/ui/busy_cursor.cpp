/*
 * Registers a callback that pushes or pops Qt's wait cursor, so each busy call must be matched by
 * a later one with false.
 */
#include "engine/ui/busy_cursor.h"

#include <QApplication>
#include <QThread>

#include "engine/engine_services.h"

namespace {

bool OnWindowThread() {
    const auto* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

} // namespace

void InstallBusyCursor() {
    // Starting from the current services keeps the other entries as they were.
    SoundEngineServices services = CurrentSoundEngineServices();
    services.showBusyCursor = [](bool busy) {
        if (!OnWindowThread()) {
            return;
        }
        if (busy) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            QApplication::restoreOverrideCursor();
        }
    };
    SetSoundEngineServices(services);
}
