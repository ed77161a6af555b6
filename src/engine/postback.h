#pragma once

#include "platform/window_messages.h"

#include <cstdint>

// The postback channel: any thread, above all an audio thread, asks for a call to be made later
// on the window thread. The caller queues a small record and posts message 2274 to a hidden
// window; the window takes the record out of the queue and calls the method named in it.

struct TPostbackRecord;

// The routine of a posted call, called on the window thread with its object and the record.
using TPostbackRoutine = void (*)(void* Object, const TPostbackRecord& Record);

// A method: a routine and the object it is called for. Two methods are equal only when both are.
struct TPostbackMethod {
    TPostbackRoutine Code = nullptr;
    void* Object = nullptr;
    bool operator==(const TPostbackMethod&) const = default;
};

// The method Member of Object, e.g. PostbackMethod<TWaveFileObject, &TWaveFileObject::Postback>(this).
// Each member gets its own routine, so methods of different members never compare equal.
template <class T, void (T::*Member)(const TPostbackRecord&)> TPostbackMethod PostbackMethod(T* Object) {
    return {[](void* object, const TPostbackRecord& record) { (static_cast<T*>(object)->*Member)(record); },
            Object};
}

struct TPostbackRecord {
    TPostbackMethod Callback;
    std::int32_t RequestCode = 0;
    float Value = 0;
    std::int32_t Extra = 0;
    void* Pointer = nullptr;
};

inline constexpr MessageCode kPostbackMessage = 2274;
inline constexpr LParam kPostbackMarker = 22221103;

// Any thread. Queues the call and posts it to the postback window; returns at once. Does nothing,
// and allocates nothing, while the channel is closed.
void PostbackCall(std::int32_t RequestCode, void* Pointer, TPostbackMethod Callback, float Value,
                  std::int32_t Extra);
// Removes every queued call whose method (routine and object) equals Callback. Destructors of
// objects that post call it, so that no call reaches a freed object.
void CancelPostbacks(TPostbackMethod Callback);

// Start-up step: opens the channel and creates the window.
void InitPostbackWindow();
// Shut-down step: closes the channel, drops every queued call and destroys the window.
void DonePostbackWindow();
// The postback window, created first when there is none.
WindowHandle GetPostbackWindow();

// The window procedure. A postback message (lParam kPostbackMarker) runs its call, if the call is
// still queued, outside the queue's lock and answers 1. An exception from the call is reported on
// standard error and goes no further. Other messages answer 0.
std::intptr_t PostbackWndProc(MessageCode Msg, WParam wParam, LParam lParam);
