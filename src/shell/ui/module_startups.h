#pragma once

#include <string>
#include <vector>

// One module's start-up routine.
struct TModuleStartup {
    const char* Name;
    void (*Run)();
};

// The module start-up routines in the order they must run: each one may use what the ones before
// it made. A module that is added finds its place in this one table.
const std::vector<TModuleStartup>& ModuleStartups();

// The single-instance check, then every start-up routine in order. False, after telling the user
// with the product name, when another instance runs; it then runs no routine.
bool InitModules(const std::string& uniqueId, const std::string& appName);

// Releases what the start-up routines made, in the reverse order of their start-up; runs after
// the main frame and the start-up window are gone. Safe after a start that stopped early.
void FinalizeProgram();
