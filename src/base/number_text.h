#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The integer of s: optional sign, then decimal digits or "$" and hexadecimal digits; nothing
// when s is no 32-bit integer.
std::optional<int> ParseInteger(const std::string& s);

// The integer of s, 0 when s is no integer.
int SafeStrToInt(const std::string& s);

// s trimmed, read with "." as decimal separator, held at single precision; 0 when s is empty or
// no number.
float SafeStrToFloat(const std::string& s);

// n left-padded with "0" to width characters; negative or already wide numbers are unpadded.
std::string IntToStrZero(int n, int width);

// n with at least seven digits grouped in threes (the mask "0,000,000"): 1234 gives "0,001,234".
std::string FormatThousands(int64_t n);

std::string RemoveChar(const std::string& s, char c);

// Character tests of the number fields. The text tests accept an empty text and test
// characters only ("--1" and "1.2.3" pass).
bool IsIntChar(char c);
bool IsDigitChar(char c);
bool IsFloatChar(char c);
bool IsNoteChar(char c);
bool IsIntegerText(const std::string& s);
bool IsPercentText(const std::string& s);
bool IsFloatText(const std::string& s);
