#pragma once

#include <cstdint>
#include <string>

// Text, number text and bit helpers.

// S without leading and trailing blanks and control characters (bytes up to and including " ").
std::string Trim(const std::string& S);

// Removes the zeros after the decimal point of a number text ("1.500" gives "1.5", "2.000" gives
// "2", "0.0" gives "0"). A text without "." or with an exponent ("1.5E10") is returned unchanged.
std::string TrimFloatZeros(const std::string& S);

// True when bit (Index mod 8) of byte (Index div 8) of Bytes is set, bit 0 the least significant.
bool TestBit(std::int64_t Index, const void* Bytes);
