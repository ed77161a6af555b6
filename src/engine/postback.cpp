#include "engine/postback.h"

#include "base/file_messages.h"
#include "base/message_boxes.h"
#include "platform/ring_queue.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>

namespace {

// A queued call. Every call gets the next ticket and its message carries the ticket, so the
// queue is in ticket order without gaps and the message finds its call by position. A ticket is
// never reused: the message of a cancelled call can never run a later one.
struct QueuedCall {
    std::uint64_t ticket = 0;
    bool live = false;
    TPostbackRecord record;
};

std::mutex gQueueLock;
RingQueue<QueuedCall> gQueue;  // guarded by gQueueLock
std::uint64_t gLastTicket = 0; // guarded by gQueueLock
WindowHandle gWindow = 0;      // guarded by gQueueLock
std::atomic<bool> gClosed{false};

WindowHandle WindowLocked() {
    if (gWindow == 0)
        gWindow = CreateMessageWindow(&PostbackWndProc);
    return gWindow;
}

// Cancelled and delivered calls leave the front of the queue as soon as they are there.
void DropSpentLocked() {
    while (gQueue.Count() > 0 && !gQueue[0].live)
        gQueue.Pop();
}

bool TakeCall(std::uint64_t ticket, TPostbackRecord& record) {
    std::lock_guard lock(gQueueLock);
    if (gQueue.Count() == 0 || ticket < gQueue[0].ticket)
        return false;
    const std::uint64_t position = ticket - gQueue[0].ticket;
    if (position >= gQueue.Count())
        return false;
    QueuedCall& call = gQueue[position];
    if (!call.live)
        return false;
    record = call.record;
    call.live = false;
    DropSpentLocked();
    return true;
}

// The call runs on the window thread, so the user can be told at once, in the error's own words;
// which request failed is for the log.
void LogFailedCall(const TPostbackRecord& record, const char* what) {
    std::fprintf(stderr, "A postback call (request %d) failed: %s\n", static_cast<int>(record.RequestCode),
                 what);
}

} // namespace

void PostbackCall(std::int32_t RequestCode, void* Pointer, TPostbackMethod Callback, float Value,
                  std::int32_t Extra) {
    if (gClosed.load(std::memory_order_acquire))
        return;
    std::lock_guard lock(gQueueLock);
    if (gClosed.load(std::memory_order_relaxed))
        return;
    const WindowHandle window = WindowLocked();
    const std::uint64_t ticket = ++gLastTicket;
    gQueue.Push({ticket, true, {Callback, RequestCode, Value, Extra, Pointer}});
    // Posted under the lock, so the messages are in ticket order too.
    PostWindowMessage(window, kPostbackMessage, WParam(ticket), kPostbackMarker);
}

void CancelPostbacks(TPostbackMethod Callback) {
    std::lock_guard lock(gQueueLock);
    for (std::size_t i = 0; i < gQueue.Count(); ++i)
        if (gQueue[i].live && gQueue[i].record.Callback == Callback)
            gQueue[i].live = false;
    DropSpentLocked();
}

void InitPostbackWindow() {
    std::lock_guard lock(gQueueLock);
    gClosed.store(false, std::memory_order_release);
    WindowLocked();
}

void DonePostbackWindow() {
    std::lock_guard lock(gQueueLock);
    gClosed.store(true, std::memory_order_release);
    gQueue.Release();
    if (gWindow != 0)
        DestroyMessageWindow(gWindow);
    gWindow = 0;
}

WindowHandle GetPostbackWindow() {
    std::lock_guard lock(gQueueLock);
    return WindowLocked();
}

std::intptr_t PostbackWndProc(MessageCode Msg, WParam wParam, LParam lParam) {
    if (Msg != kPostbackMessage || lParam != kPostbackMarker || wParam == 0)
        return 0;
    TPostbackRecord record;
    if (!TakeCall(wParam, record) || !record.Callback.Code)
        return 1;
    // The call runs outside the lock: it may post or cancel calls itself.
    try {
        record.Callback.Code(record.Callback.Object, record);
    } catch (const std::exception& error) {
        LogFailedCall(record, error.what());
        ShowFileError(error);
    } catch (...) {
        LogFailedCall(record, "unknown exception");
        TellCommandFailure();
    }
    return 1;
}
