#include "vsthost/vst_call_guard.h"

namespace {

struct TCallState {
    int pluginCallDepth = 0;
    int processDepth = 0;
    const void* blockHost = nullptr;
};

thread_local TCallState tCalls;

} // namespace

bool InsidePluginCall() {
    return tCalls.pluginCallDepth > 0;
}

bool InsideProcessBlock() {
    return tCalls.processDepth > 0;
}

const void* CurrentBlockHost() {
    return tCalls.blockHost;
}

TPluginCallScope::TPluginCallScope() {
    ++tCalls.pluginCallDepth;
}

TPluginCallScope::~TPluginCallScope() {
    --tCalls.pluginCallDepth;
}

TPluginBlockScope::TPluginBlockScope(const void* Host) : previousHost_(tCalls.blockHost) {
    ++tCalls.pluginCallDepth;
    ++tCalls.processDepth;
    tCalls.blockHost = Host;
}

TPluginBlockScope::~TPluginBlockScope() {
    tCalls.blockHost = previousHost_;
    --tCalls.processDepth;
    --tCalls.pluginCallDepth;
}
