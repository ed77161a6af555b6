/*
 * Reads tags straight from the file bytes: ID3v2 frames at the start of a file, and the
 * identification and comment headers of an Ogg Vorbis stream. TOggVorbis::ReadFromFile runs the
 * ID3v2 reader first, because the size it finds is the offset at which the Ogg data begins. Both
 * readers keep a bounded piece of each item but step over its full stored length, and stop at the
 * first item that does not fit, keeping what they have read so far.
 */
#include "audiofile/ogg_tags.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <vector>

#include "audiofile/wave_file_stream.h"
#include "audiofile/wave_format.h"

namespace {

// The most bytes of one frame or comment item that are kept as text; the rest is skipped.
constexpr int64_t kItemBytes = 250;

// Strips spaces and all control bytes, zero included, from both ends; bytes from 0x80 up count as
// text because the comparison is unsigned.
std::string Trimmed(std::string s) {
    auto blank = [](char c) { return uint8_t(c) <= ' '; };
    while (!s.empty() && blank(s.back()))
        s.pop_back();
    const auto first = std::find_if_not(s.begin(), s.end(), blank);
    return std::string(first, s.end());
}

struct FrameIds {
    const char* v34;
    const char* v2;
};

// The position in this table is the slot number in TID3v2::ReadFromFile, whose field(n) reads
// entry n - 1. Reordering the entries would send texts to the wrong fields.
constexpr FrameIds kFrameIds[16] = {{"TIT2", "TT2"}, {"TPE1", "TP1"}, {"TALB", "TAL"}, {"TRCK", "TRK"},
                                    {"TYER", "TYE"}, {"TCON", "TCO"}, {"COMM", "COM"}, {"TCOM", "TCM"},
                                    {"TENC", "TEN"}, {"TCOP", "TCR"}, {"TLAN", "TLA"}, {"WXXX", "WXX"},
                                    {"TDRC", "TOR"}, {"TOPE", "TOA"}, {"TIT1", "TT1"}, {"TOAL", "TOT"}};

uint32_t BigEndian(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | p[i];
    return v;
}

// Text behind the first zero byte of s.
std::string AfterZero(const std::string& s) {
    const auto zero = s.find('\0');
    return zero == std::string::npos ? s : s.substr(zero + 1);
}

std::string Either(const std::string& a, const std::string& b) {
    return a.empty() ? b : a;
}

} // namespace

// Walks one sequence at a time and stops at a bad lead byte, a missing continuation byte or a
// sequence cut off by the end. For example, the bytes 61 62 C3 give "ab", because C3 needs one
// more byte.
std::string ValidUtf8Prefix(const std::string& Text) {
    size_t i = 0;
    while (i < Text.size()) {
        const auto lead = uint8_t(Text[i]);
        size_t length;
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        else
            break;
        if (i + length > Text.size())
            break;
        bool ok = true;
        for (size_t k = 1; k < length; ++k)
            ok = ok && (uint8_t(Text[i + k]) & 0xC0) == 0x80;
        if (!ok)
            break;
        i += length;
    }
    return Text.substr(0, i);
}

void TID3v2::ReadFromFile(const std::string& FileName) {
    *this = {};
    TWaveFileStream file(FileName, fmOpenReadDenyWrite);
    const int64_t fileSize = file.Size();
    uint8_t head[10];
    if (file.ReadAt(0, head, 10) != 10 || std::memcmp(head, "ID3", 3) != 0)
        return;
    Exists = true;
    VersionID = head[3];
    // The tag size holds seven bits per byte, so the bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257.
    const int64_t tagSize = int64_t(head[6] & 0x7F) << 21 | int64_t(head[7] & 0x7F) << 14 |
                            int64_t(head[8] & 0x7F) << 7 | int64_t(head[9] & 0x7F);
    // The size field leaves out the 10-byte header and, when flag 0x10 is set, a footer of another
    // 10 bytes.
    Size = tagSize + ((head[5] & 0x10) ? 20 : 10);
    if (Size > fileSize)
        Size = 0;
    // Exists and Size remain set for a version that is not parsed, so the Ogg reader can still
    // skip such a tag.
    if (VersionID < 2 || VersionID > 4 || Size <= 0)
        return;
    const int headerSize = VersionID == 2 ? 6 : 10;
    const int idSize = VersionID == 2 ? 3 : 4;
    std::array<std::string, 16> slots;
    for (int64_t pos = 10; pos + headerSize <= std::min(Size, fileSize);) {
        uint8_t frame[10];
        // Frame names begin with a capital letter; the zero bytes of padding after the last frame
        // end the loop here.
        if (file.ReadAt(pos, frame, headerSize) != headerSize || frame[0] < 'A' || frame[0] > 'Z')
            break;
        const uint32_t size = BigEndian(frame + idSize, VersionID == 2 ? 3 : 4);
        if (VersionID != 2 && (size & 0x80000000u))
            break;
        const std::string id(reinterpret_cast<const char*>(frame), size_t(idSize));
        const int64_t start = pos + headerSize;
        // The loop condition guarantees that start is not past the end of the file, so the upper
        // bound of the clamp cannot be negative.
        std::string text(
            size_t(std::clamp<int64_t>(std::min<int64_t>(size, kItemBytes), 0, fileSize - start)), '\0');
        text.resize(size_t(std::max<int64_t>(0, file.ReadAt(start, text.data(), int64_t(text.size())))));
        // A later frame with the same name replaces the earlier text.
        for (size_t slot = 0; slot < slots.size(); ++slot)
            if (id == (VersionID == 2 ? kFrameIds[slot].v2 : kFrameIds[slot].v34))
                slots[slot] = text;
        pos = start + int64_t(size);
    }
    // Frame texts start with their encoding byte, which trimming takes with the other controls.
    auto field = [&](int slot) { return Trimmed(slots[size_t(slot - 1)]); };
    Title = Either(field(1), field(15));
    Artist = Either(field(2), field(14));
    Album = Either(field(3), field(16));
    // A track may be stored as "3/12"; only the part before the slash is kept.
    const std::string track = field(4).substr(0, field(4).find('/'));
    // At most eight digits are accepted, so std::stoi cannot overflow an int; anything else gives
    // 0.
    Track = !track.empty() && std::all_of(track.begin(), track.end(), ::isdigit) && track.size() < 9
                ? std::stoi(track)
                : 0;
    // Only the first four characters of the fallback date are used, so "2004-05-01" gives "2004".
    Year = Either(field(5), field(13).substr(0, 4));
    const std::string genre = field(6);
    // A genre such as "(17)Rock" keeps the text behind the last parenthesis, "Rock"; "(17)" alone
    // gives an empty genre.
    const auto paren = genre.rfind(')');
    Genre = Trimmed(paren == std::string::npos ? genre : genre.substr(paren + 1));
    // The frame holds an encoding byte, three language letters, a description ended by zero, then
    // the comment itself.
    Comment = slots[6].size() > 4 ? Trimmed(AfterZero(slots[6].substr(4))) : "";
    Composer = field(8);
    Encoder = field(9);
    Rights = field(10);
    Language = field(11);
    Link = slots[11].size() > 1 ? Trimmed(AfterZero(slots[11].substr(1))) : "";
}

void TOggVorbis::ReadFromFile(const std::string& FileName) {
    *this = {};
    ID3v2.ReadFromFile(FileName);
    const int64_t start = ID3v2.Exists ? ID3v2.Size : 0;
    TWaveFileStream file(FileName, fmOpenReadDenyWrite);
    // Taken before the header checks, so the size is known even when the file turns out not to be
    // Vorbis.
    FileSize = file.Size();
    uint8_t ident[30];
    // An Ogg page header has 27 bytes plus its segment table; with a table of one entry the first
    // packet starts at byte 28.
    if (file.ReadAt(start + 28, ident, 30) != 30)
        return;
    if (ident[0] != 1 || std::memcmp(ident + 1, "vorbis", 6) != 0)
        return;
    Valid = true;
    if (ident[11] == 1 || ident[11] == 2)
        Channels = ident[11];

    std::vector<uint8_t> head(static_cast<size_t>(kItemBytes));
    head.resize(size_t(std::max<int64_t>(0, file.ReadAt(start, head.data(), kItemBytes))));
    size_t found = 0;
    for (size_t i = 0; i + 7 <= head.size(); ++i)
        if (head[i] == 3 && std::memcmp(&head[i + 1], "vorbis", 6) == 0) {
            found = i;
            break;
        }
    int64_t pos = start + int64_t(found) + 7;
    // Each item is a 32-bit length and that many bytes: a length or count beyond the bytes left
    // ends the reading, and only the first kItemBytes of an item are kept.
    auto readItem = [&](std::string& text) {
        uint8_t field[4];
        if (file.ReadAt(pos, field, 4) != 4)
            return false;
        const int64_t length = GetLE32(field);
        pos += 4;
        // Checked before anything is allocated or skipped, so pos never moves past the end of the
        // file.
        if (length > FileSize - pos)
            return false;
        text.assign(size_t(std::min(length, kItemBytes)), '\0');
        if (file.ReadAt(pos, text.data(), int64_t(text.size())) != int64_t(text.size()))
            return false;
        pos += length;
        text = Trimmed(text);
        return true;
    };
    std::string item;
    if (!readItem(Vendor))
        return;
    uint8_t countField[4];
    if (file.ReadAt(pos, countField, 4) != 4)
        return;
    // The cap keeps a damaged count from driving the loop: with 100 bytes left, at most 25 items
    // are tried.
    pos += 4;
    // Every item takes at least its 4-byte length.
    const int64_t count = std::min<int64_t>(GetLE32(countField), (FileSize - pos) / 4);
    const std::pair<const char*, std::string*> names[] = {
        {"TITLE", &Title}, {"ARTIST", &Artist}, {"ALBUM", &Album},    {"TRACKNUMBER", &Track},
        {"DATE", &Date},   {"GENRE", &Genre},   {"COMMENT", &Comment}};
    for (int64_t i = 0; i < count && readItem(item); ++i) {
        const auto equals = item.find('=');
        if (equals == std::string::npos) {
            if (Vendor.empty())
                Vendor = item;
            continue;
        }
        std::string name = item.substr(0, equals);
        // Names are matched without regard to case, so "artist=" and "ARTIST=" fill the same
        // field; when a name repeats, the last one wins.
        for (char& c : name)
            c = char(std::toupper(uint8_t(c)));
        for (const auto& [key, field] : names)
            if (name == key)
                *field = item.substr(equals + 1);
    }
    // An item cut at kItemBytes may end inside a multi-byte character, which this removes.
    for (std::string* text : {&Title, &Artist, &Album, &Date, &Genre, &Comment, &Vendor})
        *text = ValidUtf8Prefix(*text);
}
