#pragma once

#include <string>

#include "platform/loaded_library.h"

// A process that ends with _exit skips the leak check that AddressSanitizer runs when a process
// exits normally. Such a process calls this right before _exit, so that a sanitizer build still
// reports what it leaked (and ends with a failure status when it leaked).
#if defined(__SANITIZE_ADDRESS__)
#define SW_LEAK_CHECKED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SW_LEAK_CHECKED_BUILD 1
#endif
#endif

#ifdef SW_LEAK_CHECKED_BUILD
#include <sanitizer/lsan_interface.h>
#endif

inline void CheckLeaksBeforeExit() {
#ifdef SW_LEAK_CHECKED_BUILD
    __lsan_do_leak_check();
#endif
}

// In a leak-checked build, keeps the library at Path loaded while it lives. What a library keeps
// in its own globals and never frees (a plug-in's shared code library does) would otherwise be
// found unreachable once the library is unloaded and be reported as the loader's leak; held, it
// stays reachable, and the check reports only memory that was really lost. Nothing otherwise.
class HeldForLeakCheck {
public:
    explicit HeldForLeakCheck([[maybe_unused]] const std::string& path) {
#ifdef SW_LEAK_CHECKED_BUILD
        library_.Load(path);
#endif
    }

private:
    LoadedLibrary library_;
};
