#pragma once

#include <cstdint>

// The MP3 decoder library (libmpg123), loaded at run time by its soname and fed in small chunks.
inline constexpr char kMpgLibLibrary[] = "libmpg123.so.0";

struct mpg123_handle_struct;
using TMpgStream = mpg123_handle_struct*;

bool LoadMpgLib();
bool MpgLibLoaded();
void FreeMpgLib();

// Opens a decoding stream that turns MP3 data into interleaved 16-bit samples at the file's own
// rate and channel count; -1 on failure, when Stream is not to be used.
int MpgLib_OpenStream(TMpgStream& Stream);
// Feeds Count bytes of Input (none to take out what the decoder still holds) and takes up to
// Capacity bytes of samples into Output; OutCount tells how many. Answers -1 on a decoder error,
// 1 when the decoder needs more input, 0 otherwise. What arrives in Output is valid whatever the
// answer.
int MpgLib_DecodeChunk(TMpgStream Stream, const uint8_t* Input, int Count, int& OutCount, int Capacity,
                       uint8_t* Output);
void MpgLib_CloseStream(TMpgStream Stream);
