#pragma once

#include <string>

// Number texts of the plug-ins. They always use "." as the decimal separator, whatever the
// locale of the process says: stored and shown values must read the same on every machine.

// The value in fixed notation with Decimals digits after the point; a value that rounds to zero
// shows no minus sign.
std::string FixedText(double Value, int Decimals);

// The value with two decimals, then trailing zeros and a trailing point removed: 2.50 gives
// "2.5", 3.00 gives "3".
std::string FormatTrimmed(double Value);
