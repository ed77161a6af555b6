#pragma once

// The two floating-point control words that surround calls into outside libraries live with the
// floating-point environment guard; they are named here for the code that sets them up.
#include "platform/fp_environment.h"

// The base module's start-up step (first of all): takes the run-time library's default control
// word and sets the safe one.
void InitXsSystem();
