/*
 * Keeps a queue of posted messages and a table of window procedures, each under its own mutex and
 * joined only by the window handle. Posting does not look the window up; ProcessPostedMessages
 * does so at delivery, and drops the message when the handle is gone. No function here holds both
 * mutexes at once.
 */
#include "platform/window_messages.h"

#include "platform/ring_queue.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace {

struct PostedMessage {
    WindowHandle window;
    MessageCode code;
    WParam wParam;
    LParam lParam;
};

std::mutex gQueueMutex;
RingQueue<PostedMessage> gQueue;
MessageWakeup gWakeup = nullptr;
void* gWakeupContext = nullptr;

std::mutex gWindowsMutex;
// Shared, so that a procedure that destroys its own window lives until its call returns.
std::unordered_map<WindowHandle, std::shared_ptr<WindowProcedure>> gWindows;
WindowHandle gLastHandle = 0;

std::shared_ptr<WindowProcedure> FindWindow(WindowHandle window) {
    std::lock_guard lock(gWindowsMutex);
    auto it = gWindows.find(window);
    return it == gWindows.end() ? nullptr : it->second;
}

} // namespace

WindowHandle CreateMessageWindow(WindowProcedure procedure) {
    std::lock_guard lock(gWindowsMutex);
    // Handles count up and are not reused, so a message still queued for a destroyed window cannot
    // reach a newer one.
    WindowHandle window = ++gLastHandle;
    gWindows.emplace(window, std::make_shared<WindowProcedure>(std::move(procedure)));
    return window;
}

void DestroyMessageWindow(WindowHandle window) {
    std::lock_guard lock(gWindowsMutex);
    gWindows.erase(window);
}

bool MessageWindowExists(WindowHandle window) {
    return FindWindow(window) != nullptr;
}

bool PostWindowMessage(WindowHandle window, MessageCode code, WParam wParam, LParam lParam) {
    if (window == 0)
        return false;
    std::lock_guard lock(gQueueMutex);
    gQueue.Push({window, code, wParam, lParam});
    // Called under the lock, so that once SetMessageWakeup has returned, the former context is no
    // longer used.
    if (gWakeup)
        gWakeup(gWakeupContext);
    return true;
}

std::size_t ProcessPostedMessages() {
    std::size_t delivered = 0;
    std::size_t remaining = PendingMessageCount();
    for (; remaining > 0; --remaining) {
        PostedMessage message;
        {
            std::lock_guard lock(gQueueMutex);
            // A procedure that itself calls ProcessPostedMessages may have taken the messages
            // counted above.
            if (gQueue.Count() == 0)
                break;
            message = gQueue.Pop();
        }
        // The procedure runs without any lock held: it may post, create or destroy windows.
        if (auto procedure = FindWindow(message.window)) {
            (*procedure)(message.code, message.wParam, message.lParam);
            ++delivered;
        }
    }
    return delivered;
}

std::size_t PendingMessageCount() {
    std::lock_guard lock(gQueueMutex);
    return gQueue.Count();
}

void SetMessageWakeup(MessageWakeup wakeup, void* context) {
    std::lock_guard lock(gQueueMutex);
    gWakeup = wakeup;
    gWakeupContext = context;
}
