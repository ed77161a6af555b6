#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Messages posted to the window thread. A message window is a hidden receiver with a window
// procedure; any thread may post a message (code, wParam, lParam) to it, and the window thread
// later calls the procedure with it, in the order the messages were posted. A message for a
// window that has been destroyed meanwhile is dropped.
//
// Who the window thread is depends on the backend: in the programs a QtMessagePump wakes the Qt
// event loop, which delivers the messages; without a pump, messages wait until someone calls
// ProcessPostedMessages (tests drain them themselves).

using WindowHandle = std::uintptr_t; // 0 means no window
using MessageCode = std::uint32_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using WindowProcedure = std::function<std::intptr_t(MessageCode code, WParam wParam, LParam lParam)>;

WindowHandle CreateMessageWindow(WindowProcedure procedure);
// Forgets the window; its pending messages are dropped when their turn comes.
void DestroyMessageWindow(WindowHandle window);
bool MessageWindowExists(WindowHandle window);

// Any thread. Queues the message and wakes the window thread; never waits for it and, once the
// queue has grown to its working size, allocates nothing. False (nothing queued) for window 0.
bool PostWindowMessage(WindowHandle window, MessageCode code, WParam wParam, LParam lParam);

// The window thread: delivers the messages that are queued when it starts (messages posted by the
// procedures wait for the next call). Returns how many were delivered to a window.
std::size_t ProcessPostedMessages();
std::size_t PendingMessageCount();

// Called after each post, on the posting thread, while the queue is locked; it must not block or
// allocate. A backend installs it to wake its window thread (nullptr removes it).
using MessageWakeup = void (*)(void* context);
void SetMessageWakeup(MessageWakeup wakeup, void* context);
