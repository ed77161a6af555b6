/*
 * Forwards progress display and the query for cancellation to an installable handler. Calls work
 * on a copy taken under the mutex, so the lock is not held while the handler runs.
 */
#include "shell/core/progress.h"

#include <mutex>
#include <utility>

namespace {

std::mutex gHandlerMutex;
ProgressHandler gHandler;

ProgressHandler CurrentHandler() {
    std::lock_guard lock(gHandlerMutex);
    return gHandler;
}

} // namespace

ProgressHandler SetProgressHandler(ProgressHandler handler) {
    std::lock_guard lock(gHandlerMutex);
    return std::exchange(gHandler, std::move(handler));
}

void ShowProgress(int position, const std::string& caption, const std::string& task,
                  const std::string& status, int intervalMs) {
    // Without a show function the call does nothing, so work can report progress with no display
    // installed.
    if (auto h = CurrentHandler(); h.show)
        h.show(position, caption, task, status, intervalMs);
}

void UpdateProgress(int position, const std::string& status) {
    if (auto h = CurrentHandler(); h.update)
        h.update(position, status);
}

void HideProgress() {
    if (auto h = CurrentHandler(); h.hide)
        h.hide();
}

bool ProgressCancelled() {
    auto h = CurrentHandler();
    // Without a cancelled function the work counts as not cancelled and runs on.
    return h.cancelled ? h.cancelled() : false;
}
