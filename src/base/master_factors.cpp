/*
 * Two atomic factors, both 1.0 before any dynamic initialiser runs.
 */
#include "base/master_factors.h"

std::atomic<float> gMasterVolume{1.0f};
std::atomic<float> gMasterSpeed{1.0f};
