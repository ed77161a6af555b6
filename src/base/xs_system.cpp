/*
 * Delegates the floating-point set-up to InitFpuControlWords and keeps no state.
 */
#include "base/xs_system.h"

void InitXsSystem() {
    InitFpuControlWords();
}
