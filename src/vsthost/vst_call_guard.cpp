#include "vsthost/vst_call_guard.h"

namespace {

thread_local int tPluginCallDepth = 0;
thread_local int tProcessDepth = 0;

} // namespace

bool InsidePluginCall() {
    return tPluginCallDepth > 0;
}

bool InsideProcessBlock() {
    return tProcessDepth > 0;
}

TPluginCallScope::TPluginCallScope() {
    ++tPluginCallDepth;
}

TPluginCallScope::~TPluginCallScope() {
    --tPluginCallDepth;
}

TProcessBlockScope::TProcessBlockScope() {
    ++tProcessDepth;
}

TProcessBlockScope::~TProcessBlockScope() {
    --tProcessDepth;
}
