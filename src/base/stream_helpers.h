#pragma once

#include "base/stream.h"

#include <cstdint>
#include <string>

// Field-by-field helpers of the program's binary formats. Numbers are little-endian. Strings are
// bytes (UTF-8 text is stored as its bytes). A "short string" holds at most 255 bytes; longer
// texts are cut there.
//
// Every length read from a stream is checked against the bytes that remain and against the room
// of its string; a length that does not fit throws EReadError and the string keeps its value.
// A count that cannot be read at all (the stream has ended) reads as 0.

// 1 byte L, then L bytes.
void WriteStr8(TStream& Stream, const std::string& S);
// A zero length leaves S unchanged.
void ReadStr8(TStream& Stream, std::string& S);

// 2 bytes n = L + 1, then the length byte L, then L bytes. S is trimmed of leading and trailing
// blanks and control characters first. Answers the bytes written (3 + L).
std::int32_t WriteStr16(TStream& Stream, const std::string& S);
// n = 0 leaves S unchanged; n above 256 or a length byte beyond n - 1 is a damaged block.
void ReadStr16(TStream& Stream, std::string& S);

// 4 bytes L (signed), then L bytes. Answers the bytes written.
std::int32_t WriteStr32(TStream& Stream, const std::string& S);
// S becomes empty, then L > 0 bytes are read into it. Answers the bytes read.
std::int32_t ReadStr32(TStream& Stream, std::string& S);

void WriteInt32(TStream& Stream, std::int32_t Value);
void WriteInt16(TStream& Stream, std::int16_t Value);
void WriteUInt8(TStream& Stream, std::uint8_t Value);
// Each reads into a zeroed value (bytes missing at the end of the stream stay zero), stores it
// in Value and answers it.
std::int32_t ReadInt32(TStream& Stream, std::int32_t& Value);
std::int16_t ReadInt16(TStream& Stream, std::int16_t& Value);
std::uint8_t ReadUInt8(TStream& Stream, std::uint8_t& Value);
