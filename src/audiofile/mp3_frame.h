#pragma once

#include <cstdint>
#include <string>

#include "audiofile/wave_file_stream.h"

// One decoded MPEG audio frame header.
struct TMP3FrameHeader {
    int64_t Offset = 0;
    int Version = 0; // 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5, 0 reserved
    int Layer = 0;   // 1, 2 or 3; 0 reserved
    int SampleRate = 0;
    int BitRate = 0;     // kbit/s; 0 free or bad
    int ChannelMode = 0; // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    bool RightsBit = false, Original = false;
    bool NoCRC = false; // no CRC follows the header
    bool Padding = false;
    int FrameLength = 0; // bytes, header included
};

// What the program knows of an MP3 file before decoding it: its first frame and its ID3v1 tag.
struct TMP3Info {
    std::string FileName; // without folder
    int64_t FileSize = 0;
    int64_t FileAge = 0; // seconds since the epoch of the last change
    bool ReadOnly = false;
    int64_t Duration = 0; // milliseconds
    TMP3FrameHeader Header;
    bool HasTag = false;
    std::string Title, Artist, Album, Year, Comment;
    uint8_t Genre = 80;
};

inline constexpr int kID3v1Size = 128;

// Decodes a big-endian 32-bit header word; true when it is a valid header.
bool DecodeFrameHeader(uint32_t Value, TMP3FrameHeader& Header);
bool IsValidHeader(const TMP3FrameHeader& Header);
// Looks, from the stream's position and within Limit bytes of it, for a valid frame header that
// is followed by a second valid one where the first frame ends.
bool FindFrame(TWaveFileStream& Stream, int Limit, TMP3FrameHeader& Header);
// Fills Info; Found tells whether a frame was found. True when the file could also be described.
bool ReadMP3Info(const std::string& FileName, bool& Found, TMP3Info& Info);
// The ID3v1 genre text of Number.
std::string GenreName(int Number);
