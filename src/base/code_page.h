#pragma once

#include <string>

// Text in the Windows-1252 code page (the "ANSI" code page of the program's language files) and
// UTF-8, the program's own text.

// True when Text is well-formed UTF-8.
bool IsValidUtf8(const std::string& Text);

// Text decoded from the code page of CodePageIndex (taken modulo 128: 0 Windows-1252, 1 UTF-8)
// and encoded in Windows-1252; a character the code page lacks becomes "?". Texts of other
// indexes are returned as they are.
std::string Utf8ToAnsi(const std::string& Text, int CodePageIndex);

// Windows-1252 bytes as UTF-8.
std::string AnsiToUtf8(const std::string& Text);
