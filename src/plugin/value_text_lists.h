#pragma once

#include <cstdint>
#include <string>

// The value texts of the display kinds that name a few values each ("Off", "On", "LP", ...).
// False when Kind is none of them. Otherwise true, with Text set to the name of the rounded
// value R, or to the kind's text for other values (some kinds leave Text as it was then).
bool ShortListText(int32_t Kind, int32_t R, std::string& Text);
