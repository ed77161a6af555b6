#pragma once

// A process that ends with _exit skips the leak check that AddressSanitizer runs when a process
// exits normally. Such a process calls this right before _exit, so that a sanitizer build still
// reports what it leaked (and ends with the sanitizer's failure status when it leaked).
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
