/*
 * Finds the first MPEG audio frame of a file and gathers its format, file details, ID3v1 tag and
 * duration. ReadMP3Info drives the rest: FindFrame slides over the bytes, DecodeFrameHeader takes
 * each candidate word apart with the rate tables, and a candidate counts only if another header
 * follows where its frame ends. Zero in a header field marks a reserved or unusable value
 * throughout, which is what IsValidHeader tests. FindFrame also moves the stream, so callers can
 * go on from where it stopped.
 */
#include "audiofile/mp3_frame.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

namespace {

// Kilobits per second, indexed by MPEG-1 or lower, layer - 1 and the header's four-bit index.
// Index 0 (free format) and 15 (forbidden) hold 0, so IsValidHeader turns such headers away.
constexpr int kBitRates[2][3][16] = {
    // MPEG-1: layers I, II, III
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    // MPEG-2 and MPEG-2.5 (low sampling frequencies): layers I, II, III
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};

// Rows follow Version - 1: MPEG-1, MPEG-2, MPEG-2.5, each at half the rates of the row before.
constexpr int kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

// The bytes behind the last frame that the search never looks into (room for an ID3v1 tag).
constexpr int64_t kTailRoom = 96;

// The position is the ID3v1 genre number, so entries must not be reordered.
const char* const kGenres[] = {"Blues",
                               "Classic Rock",
                               "Country",
                               "Dance",
                               "Disco",
                               "Funk",
                               "Grunge",
                               "Hip-Hop",
                               "Jazz",
                               "Metal",
                               "New Age",
                               "Oldies",
                               "Other",
                               "Pop",
                               "R&B",
                               "Rap",
                               "Reggae",
                               "Rock",
                               "Techno",
                               "Industrial",
                               "Alternative",
                               "Ska",
                               "Death Metal",
                               "Pranks",
                               "Soundtrack",
                               "Euro-Techno",
                               "Ambient",
                               "Trip-Hop",
                               "Vocal",
                               "Jazz+Funk",
                               "Fusion",
                               "Trance",
                               "Classical",
                               "Instrumental",
                               "Acid",
                               "House",
                               "Game",
                               "Sound Clip",
                               "Gospel",
                               "Noise",
                               "AlternRock",
                               "Bass",
                               "Soul",
                               "Punk",
                               "Space",
                               "Meditative",
                               "Instrumental Pop",
                               "Instrumental Rock",
                               "Ethnic",
                               "Gothic",
                               "Darkwave",
                               "Techno-Industrial",
                               "Electronic",
                               "Pop-Folk",
                               "Eurodance",
                               "Dream",
                               "Southern Rock",
                               "Comedy",
                               "Cult",
                               "Gangsta",
                               "Top 40",
                               "Christian Rap",
                               "Pop/Funk",
                               "Jungle",
                               "Native American",
                               "Cabaret",
                               "New Wave",
                               "Psychadelic",
                               "Rave",
                               "Showtunes",
                               "Trailer",
                               "Lo-Fi",
                               "Tribal",
                               "Acid Punk",
                               "Acid Jazz",
                               "Polka",
                               "Retro",
                               "Musical",
                               "Rock & Roll",
                               "Hard Rock"};
// GenreName has the same 80 as its bound and has to change together with the list.
static_assert(std::size(kGenres) == 80);

// Text of a fixed-width tag field: cut at the first NUL, then stripped of spaces at both ends. A
// field of only spaces or NULs gives an empty string.
std::string TagText(const uint8_t* p, size_t n) {
    std::string s(reinterpret_cast<const char*>(p), n);
    s = s.substr(0, s.find('\0'));
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The casts come before the shifts because a byte promotes to int, where a high byte shifted by 24
// would not fit.
uint32_t BigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

} // namespace

bool IsValidHeader(const TMP3FrameHeader& h) {
    return h.Version >= 1 && h.Layer >= 1 && h.BitRate >= 1 && h.SampleRate >= 1;
}

// Splits a 32-bit header into its fields. 0xFFFB9064, for example, has the eleven sync bits,
// version code 3 (MPEG-1), layer code 1 (Layer III), bit rate index 9 (128 kbps) and rate index 0
// (44100 Hz), so its frame is 144000 * 128 / 44100 = 417 bytes long. When the answer is false, h
// may be partly filled.
bool DecodeFrameHeader(uint32_t Value, TMP3FrameHeader& h) {
    h = {};
    if ((Value & 0xFFE00000u) != 0xFFE00000u)
        return false;
    // Maps the header's code to 1 for MPEG-1, 2 for MPEG-2 and 3 for MPEG-2.5; code 1 is reserved
    // and becomes 0.
    static const int kVersions[4] = {3, 0, 2, 1};
    h.Version = kVersions[(Value >> 19) & 3];
    if (h.Version == 0)
        return false;
    static const int kLayers[4] = {0, 3, 2, 1};
    h.Layer = kLayers[(Value >> 17) & 3];
    const unsigned rateIndex = (Value >> 10) & 3;
    h.SampleRate = rateIndex == 3 ? 0 : kSampleRates[h.Version - 1][rateIndex];
    if (h.Layer > 0)
        h.BitRate = kBitRates[h.Version == 1 ? 0 : 1][h.Layer - 1][(Value >> 12) & 15];
    h.NoCRC = (Value >> 16) & 1;
    h.RightsBit = (Value >> 3) & 1;
    h.Original = (Value >> 2) & 1;
    h.ChannelMode = int((Value >> 6) & 3);
    h.Padding = (Value >> 9) & 1;
    const int p = h.Padding ? 1 : 0;
    if (h.SampleRate >= 1) {
        if (h.Layer == 1)
            h.FrameLength = (12000 * h.BitRate / h.SampleRate + p) * 4;
        else if (h.Layer == 2 || h.Version == 1)
            h.FrameLength = 144000 * h.BitRate / h.SampleRate + p;
        else
            h.FrameLength = 72000 * h.BitRate / h.SampleRate + p;
    }
    return IsValidHeader(h);
}

// Searches from the stream's current position. On success the stream stands just behind the found
// header, and after a fruitless search at the end of the searched range; Header.Offset holds the
// frame's own start.
bool FindFrame(TWaveFileStream& Stream, int Limit, TMP3FrameHeader& Header) {
    Header = {};
    const int64_t start = Stream.Position();
    const int64_t size = Stream.Size();
    // A header must end before the last kTailRoom bytes and within Limit bytes of the start.
    const int64_t end = std::min(size - kTailRoom, start + int64_t(std::max(Limit, 0)));
    if (end - start < 4)
        return false;
    std::vector<uint8_t> window(size_t(end - start));
    if (Stream.ReadAt(start, window.data(), int64_t(window.size())) != int64_t(window.size()))
        return false;
    for (size_t i = 0; i + 4 <= window.size(); ++i) {
        if (window[i] != 0xFF)
            continue;
        TMP3FrameHeader first;
        if (!DecodeFrameHeader(BigEndian(&window[i]), first))
            continue;
        first.Offset = start + int64_t(i);
        // Sync bits also turn up by chance inside other data, so a second valid header must stand
        // exactly where this frame ends. It may lie beyond the window, anywhere up to the end of
        // the file.
        const int64_t next = first.Offset + first.FrameLength;
        uint8_t word[4];
        TMP3FrameHeader second;
        if (next + 4 <= size && Stream.ReadAt(next, word, 4) == 4 &&
            DecodeFrameHeader(BigEndian(word), second)) {
            Header = first;
            Stream.Seek(first.Offset + 4, 0);
            return true;
        }
    }
    Stream.Seek(end, 0);
    return false;
}

// Found and the return value can differ: a file under 192 bytes with a valid frame sets Found but
// returns false, with neither tag nor duration read.
bool ReadMP3Info(const std::string& FileName, bool& Found, TMP3Info& Info) {
    Info = {};
    Found = false;
    TWaveFileStream file(FileName, fmOpenReadDenyWrite);
    Found = FindFrame(file, 4096, Info.Header);
    if (!Found)
        return false;
    struct stat st {};
    if (::stat(FileName.c_str(), &st) == 0) {
        // Read-only here means that no write bit is set for owner, group or others, whatever this
        // process may do.
        Info.ReadOnly = (st.st_mode & 0222) == 0;
        Info.FileAge = int64_t(st.st_mtime);
    }
    Info.FileName = std::filesystem::path(FileName).filename().string();
    Info.FileSize = file.Size();
    if (Info.FileSize < 192)
        return false;
    std::array<uint8_t, kID3v1Size> tag{};
    if (file.ReadAt(Info.FileSize - kID3v1Size, tag.data(), kID3v1Size) == kID3v1Size && tag[0] == 'T' &&
        tag[1] == 'A' && tag[2] == 'G') {
        Info.HasTag = true;
        // The fields lie back to back: 3 + 30 = 33, 63, 93, then four bytes of year up to 97, and
        // the comment up to the genre byte at 127.
        Info.Title = TagText(&tag[3], 30);
        Info.Artist = TagText(&tag[33], 30);
        Info.Album = TagText(&tag[63], 30);
        Info.Year = TagText(&tag[93], 4);
        Info.Comment = TagText(&tag[97], 30);
        Info.Genre = tag[127];
    }
    const int64_t audio = Info.FileSize - Info.Header.Offset - (Info.HasTag ? kID3v1Size : 0);
    // Bits divided by kilobits per second are milliseconds: 4,000,000 bytes at 128 kbps give
    // 250,000. The first frame's bit rate stands for the whole file, so the result is an estimate
    // when the rate varies.
    Info.Duration = Info.Header.BitRate > 0 ? std::max<int64_t>(audio, 0) * 8 / Info.Header.BitRate : 0;
    return true;
}

// Takes any number: 80 answers "Unknown", while negative ones and those above 80, such as a tag's
// 255, answer "Invalid Genre Number".
std::string GenreName(int Number) {
    if (Number >= 0 && Number < 80)
        return kGenres[Number];
    return Number == 80 ? "Unknown" : "Invalid Genre Number";
}
