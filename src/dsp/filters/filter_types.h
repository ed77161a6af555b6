#pragma once

#include "dsp/filters/dsp_custom_filter.h"

#include <memory>

// The filter classes a user chooses by type number. Types 36 and 37 are both the pink-noise
// filter; a number outside 0..50 gives the type 0 low-pass.
inline constexpr int kFilterTypeCount = 51;

std::unique_ptr<TDSPCustomFilter> CreateFilterOfType(int type);
