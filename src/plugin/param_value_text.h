#pragma once

#include <cstdint>
#include <string>

// The short text of a parameter's plain value in its display kind (ParamDescriptor::DisplayKind):
// a number with its unit, a percentage, a note frequency or the name of an enumerated choice. Min
// and Max are the descriptor's float range. A kind without a text, and a value its kind names
// nothing for, leave Text as the caller put it. Texts are cut at 20 characters and use "." as
// the decimal separator in every locale.
void ParamValueToText(int32_t Kind, std::string& Text, double Value, double Min, double Max);
