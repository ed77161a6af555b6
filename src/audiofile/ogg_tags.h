#pragma once

#include <cstdint>
#include <string>

// An ID3v2 tag at the start of a file: its size and the texts of its common frames.
class TID3v2 {
public:
    // Clears the fields, then reads the tag of FileName when there is one.
    void ReadFromFile(const std::string& FileName);

    bool Exists = false;
    int VersionID = 0;
    int64_t Size = 0; // the whole tag with its header; 0 when it would reach past the file
    std::string Title, Artist, Album, Year, Genre, Comment, Composer, Encoder, Rights, Language, Link;
    int Track = 0;
};

// The identification and comment headers of an Ogg Vorbis file, read from the file itself.
class TOggVorbis {
public:
    // Clears the fields, then reads the headers of FileName; damaged headers leave fields empty.
    void ReadFromFile(const std::string& FileName);

    bool Valid = false;
    int64_t FileSize = 0;
    int Channels = 0; // 1 or 2, else 0
    // UTF-8, as stored; a text ends before its first invalid sequence.
    std::string Title, Artist, Album, Date, Genre, Comment, Vendor, Track;
    TID3v2 ID3v2;
};

// The longest valid UTF-8 beginning of Text.
std::string ValidUtf8Prefix(const std::string& Text);
