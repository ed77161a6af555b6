/*
 * Initialises the system layer by calling InitFpuControlWords, nothing more.
 */
#include "shell/xs_system.h"

void InitXsSystem() {
    InitFpuControlWords();
}
