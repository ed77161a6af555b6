#pragma once

#include "platform/fp_environment.h"

#include <utility>

// Every call into a plug-in goes through CallIntoPlugin, or inside a processing block through
// CallInBlock: the floating-point environment is the same after the call (the block) as before
// it, whatever the plug-in set, and a C++ exception that leaves the plug-in ends the call with the
// caller's fallback instead of unwinding through the host.

namespace vst_call_detail {

// What this thread is doing with plug-ins; constant-initialised, so reached without a call. The
// libraries are built position-independent, and the compiler then takes every thread-local access
// for a call that the linker only later makes a plain load: it would save registers around each,
// in every block. The programs link them, so the model of a program's own variables is named.
struct TCallState {
    int pluginCallDepth = 0;
    // The host whose block this thread runs, or null: a block is a run of calls into the plug-in.
    const void* blockHost = nullptr;
};
extern thread_local constinit TCallState tCalls [[gnu::tls_model("initial-exec")]];

} // namespace vst_call_detail

// True while this thread is inside a call into a plug-in, so the host callback can tell a call
// that came back through the host from one made on a plug-in's own thread.
inline bool InsidePluginCall() {
    return vst_call_detail::tCalls.pluginCallDepth > 0 || vst_call_detail::tCalls.blockHost != nullptr;
}
// True while this thread runs a processing block.
inline bool InsideProcessBlock() {
    return vst_call_detail::tCalls.blockHost != nullptr;
}
// The host whose block this thread runs, or null.
inline const void* CurrentBlockHost() {
    return vst_call_detail::tCalls.blockHost;
}

class TPluginCallScope {
public:
    TPluginCallScope() { ++vst_call_detail::tCalls.pluginCallDepth; }
    ~TPluginCallScope() { --vst_call_detail::tCalls.pluginCallDepth; }
    TPluginCallScope(const TPluginCallScope&) = delete;
    TPluginCallScope& operator=(const TPluginCallScope&) = delete;
};

// One processing block of Host on the audio thread, a run of calls into its plug-in: the
// floating-point environment is saved and every exception masked once for the run, and the saved
// environment comes back when the block ends. Inside the block the plug-in's calls follow one
// another as in a loop of its own, each finding what the one before left. Calls made inside it go
// through CallInBlock.
class TPluginBlockScope {
public:
    explicit TPluginBlockScope(const void* Host) : previousHost_(vst_call_detail::tCalls.blockHost) {
        vst_call_detail::tCalls.blockHost = Host;
    }
    ~TPluginBlockScope() { vst_call_detail::tCalls.blockHost = previousHost_; }
    TPluginBlockScope(const TPluginBlockScope&) = delete;
    TPluginBlockScope& operator=(const TPluginBlockScope&) = delete;

private:
    FpEnvironmentGuard fpGuard_;
    const void* previousHost_;
};

namespace vst_call_detail {

template <class Call> void Guarded(Call&& call) {
    TPluginCallScope scope;
    FpEnvironmentGuard fpGuard;
    try {
        std::forward<Call>(call)();
    } catch (...) {
        // The plug-in's failure ends only this call; the host stays usable.
    }
}

} // namespace vst_call_detail

template <class Result, class Call> Result CallIntoPlugin(Result fallback, Call&& call) {
    Result result = fallback;
    vst_call_detail::Guarded([&] { result = std::forward<Call>(call)(); });
    return result;
}

template <class Call> void CallIntoPlugin(Call&& call) {
    vst_call_detail::Guarded(std::forward<Call>(call));
}

// A call inside a TPluginBlockScope: a C++ exception that leaves the plug-in ends only this call.
// Made in place: the block's calls are its cost per block.
template <class Call> [[gnu::always_inline]] inline void CallInBlock(Call&& call) {
    try {
        std::forward<Call>(call)();
    } catch (...) {
        // The plug-in's failure ends only this call; the block goes on.
    }
}
