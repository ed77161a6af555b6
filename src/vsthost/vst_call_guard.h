#pragma once

#include "platform/fp_environment.h"

#include <utility>

// Every call into a plug-in goes through CallIntoPlugin: the floating-point environment is the
// same after the call as before it, whatever the plug-in set, and a C++ exception that leaves the
// plug-in ends the call with the caller's fallback instead of unwinding through the host.

// True while this thread is inside a call into a plug-in, so the host callback can tell a call
// that came back through the host from one made on a plug-in's own thread.
bool InsidePluginCall();
// True while this thread runs a processing block.
bool InsideProcessBlock();

class TPluginCallScope {
public:
    TPluginCallScope();
    ~TPluginCallScope();
    TPluginCallScope(const TPluginCallScope&) = delete;
    TPluginCallScope& operator=(const TPluginCallScope&) = delete;
};

class TProcessBlockScope {
public:
    TProcessBlockScope();
    ~TProcessBlockScope();
    TProcessBlockScope(const TProcessBlockScope&) = delete;
    TProcessBlockScope& operator=(const TProcessBlockScope&) = delete;
};

namespace vst_call_detail {

template <class Call, class... Environment> void Guarded(Call&& call, const Environment&... environment) {
    TPluginCallScope scope;
    FpEnvironmentGuard fpGuard(environment...);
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

// The calls of one block, made one after another on the audio thread: Environment is the
// floating-point environment in force, read once for the block (BeginFpCalls).
template <class Call> void CallIntoPluginInBlock(const FpEnvironment& environment, Call&& call) {
    vst_call_detail::Guarded(std::forward<Call>(call), environment);
}
