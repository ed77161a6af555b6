/*
 * Does its set-up by calling InitFpuControlWords and nothing else.
 */
#include "shell/core/xs_system.h"

void InitXsSystem() {
    InitFpuControlWords();
}
