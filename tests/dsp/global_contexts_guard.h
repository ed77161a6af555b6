#pragma once

#include "dsp/dsp_context.h"

// Sets up the three global contexts and puts their records back as they were when the guard
// goes, so a test that rebuilds them leaves nothing behind for the next test in the process.
class GlobalContextsGuard {
public:
    GlobalContextsGuard() {
        InitDefaultContexts();
        saved_[0] = *gDefaultContext;
        saved_[1] = *gLfoContext;
        saved_[2] = *gPluginContext;
    }
    ~GlobalContextsGuard() {
        *gDefaultContext = saved_[0];
        *gLfoContext = saved_[1];
        *gPluginContext = saved_[2];
    }
    GlobalContextsGuard(const GlobalContextsGuard&) = delete;
    GlobalContextsGuard& operator=(const GlobalContextsGuard&) = delete;

private:
    TDSPContext saved_[3];
};
