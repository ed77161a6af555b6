#pragma once

#include <utility>

#include "platform/fp_environment.h"
#include "platform/loaded_library.h"

// Calls an entry point of a codec library with every floating-point exception masked; the
// caller's floating-point environment is back when the call returns, whatever the library set.
template <class Function, class... Args> auto CodecCall(Function function, Args&&... args) {
    FpEnvironmentGuard guard;
    return function(std::forward<Args>(args)...);
}

// Binds the entry points of a loaded library to typed pointers by name.
struct EntryBinder {
    const LoadedLibrary& library;
    template <class F> void operator()(F& slot, const char* name) const { slot = library.Entry<F>(name); }
};
