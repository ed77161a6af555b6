#pragma once

#include <mutex>
#include <utility>

// The slot behind one service seam. Headless code (files, documents, processing) asks for a
// service that only a higher layer can give: message boxes, progress, codec readers, document
// dialogs. That layer (the windows, a codec binding, a test's scripted answers) installs a
// handler: a record of std::function members, where an empty member means the service is not
// there and the caller falls back to a quiet default.
//
// A seam is its handler record, a Set...Handler that returns Install's answer (the handler it
// replaced, so that a test can put it back), and free functions that call Current()'s members.
// There is one slot per handler type in the program (Instance), made on first use, so a seam
// may be called from any static initialiser.
//
// Install and Current hold the slot's mutex, as a handler may be replaced while another thread
// calls through it. A call runs on Current()'s copy, outside the lock, so a handler may itself
// call other seams or install a handler.
template <class Handler> class ServiceSlot {
public:
    static ServiceSlot& Instance() {
        static ServiceSlot slot;
        return slot;
    }

    // Replaces the handler; returns the one that was installed before.
    Handler Install(Handler handler) {
        std::lock_guard lock(mutex_);
        return std::exchange(handler_, std::move(handler));
    }

    Handler Current() const {
        std::lock_guard lock(mutex_);
        return handler_;
    }

private:
    ServiceSlot() = default;

    mutable std::mutex mutex_;
    Handler handler_{};
};
