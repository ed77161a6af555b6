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

template <class Result, class Call> Result CallIntoPlugin(Result fallback, Call&& call) {
    TPluginCallScope scope;
    FpEnvironmentGuard fpGuard;
    try {
        return std::forward<Call>(call)();
    } catch (...) {
        return fallback;
    }
}

template <class Call> void CallIntoPlugin(Call&& call) {
    TPluginCallScope scope;
    FpEnvironmentGuard fpGuard;
    try {
        std::forward<Call>(call)();
    } catch (...) {
        // The plug-in's failure ends only this call; the host stays usable.
    }
}
