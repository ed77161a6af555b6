/*
 * Checks the reading of MPEG audio at three levels: one header word decoded into its fields, the
 * search for the first real frame in a stream, and the tag and duration of a whole file. The files
 * are synthetic: zero bytes with header words written at chosen places, so no audio is ever
 * decoded. PutHeader and Frames build the bytes, and the tests save them to a scratch file before
 * a reader opens it.
 */
#include "audiofile/mp3_frame.h"

#include <gtest/gtest.h>

#include <fstream>

#include "wav_builder.h"

namespace {

// Writes the word with its high byte first, as a stream holds it: 0xFFFB9064 becomes FF FB 90 64.
// The caller must leave four bytes from at on, since nothing checks the range.
void PutHeader(std::vector<uint8_t>& file, size_t at, uint32_t word) {
    for (int i = 0; i < 4; ++i)
        file[at + size_t(i)] = uint8_t(word >> (24 - 8 * i));
}

// Frames of a header word laid one after another from Offset, with Gap zero bytes between them.
std::vector<uint8_t> Frames(uint32_t word, size_t offset, int count, size_t length, size_t total) {
    std::vector<uint8_t> file(total, 0);
    // Length runs from the start of one header to the start of the next: offset 100 and length 417
    // put headers at 100, 517 and 934. Total must reach past the last one.
    for (int i = 0; i < count; ++i)
        PutHeader(file, offset + size_t(i) * length, word);
    return file;
}

TEST(MP3FrameHeader, DecodesFieldsAndFrameLengths) {
    TMP3FrameHeader h;
    ASSERT_TRUE(DecodeFrameHeader(0xFFFB9064, h));
    EXPECT_EQ(h.Version, 1);
    EXPECT_EQ(h.Layer, 3);
    EXPECT_EQ(h.SampleRate, 44100);
    EXPECT_EQ(h.BitRate, 128);
    EXPECT_EQ(h.ChannelMode, 1);
    EXPECT_TRUE(h.NoCRC);
    EXPECT_FALSE(h.Padding);
    // 144 * 128000 / 44100 = 417.96, cut to whole bytes.
    EXPECT_EQ(h.FrameLength, 417);

    struct Case {
        uint32_t word;
        bool valid;
        int version, layer, rate, bitRate, length;
    };
    const Case cases[] = {
        {0xFFF35000, true, 2, 3, 22050, 40, 130},  // MPEG-2 layer III at 40 kbit/s
        {0xFFF35200, true, 2, 3, 22050, 40, 131},  // ... padded
        {0xFFE35000, true, 3, 3, 11025, 40, 261},  // MPEG-2.5
        {0xFFFF9000, true, 1, 1, 44100, 288, 312}, // layer I
        {0xFFFD9000, true, 1, 2, 44100, 160, 522}, // layer II
        {0xFFEB9064, false, 0, 0, 0, 0, 0},        // reserved version
        {0xFFFB0064, false, 1, 3, 44100, 0, 0},    // free bit rate
        {0xFFFB9C64, false, 1, 3, 0, 128, 0},      // reserved rate
        {0xFFF99064, false, 1, 0, 44100, 0, 0},    // reserved layer
        {0xFF1B9064, false, 0, 0, 0, 0, 0},        // no sync
    };
    for (const Case& c : cases) {
        // The same h serves all rows, so a refused word must also overwrite what the row before
        // left. Without sync or with the reserved version all the checked fields are zero; the
        // other refusals keep the fields that could be decoded, but the length is zero.
        EXPECT_EQ(DecodeFrameHeader(c.word, h), c.valid) << std::hex << c.word;
        EXPECT_EQ(h.Version, c.version) << std::hex << c.word;
        EXPECT_EQ(h.Layer, c.layer) << std::hex << c.word;
        EXPECT_EQ(h.SampleRate, c.rate) << std::hex << c.word;
        EXPECT_EQ(h.BitRate, c.bitRate) << std::hex << c.word;
        EXPECT_EQ(h.FrameLength, c.length) << std::hex << c.word;
    }
}

TEST(MP3FrameHeader, FindFrameNeedsASecondHeaderWhereTheFirstFrameEnds) {
    const std::string name = Scratch("frames.mp3");
    struct Case {
        std::vector<uint8_t> file;
        bool found;
        int64_t offset;
    };
    std::vector<Case> cases;
    cases.push_back({Frames(0xFFFB9064, 100, 3, 417, 2000), true, 100});
    // A lone header (its frame's end holds none) is passed over for the real pair behind it.
    auto lone = Frames(0xFFFB9064, 900, 3, 417, 3000);
    // This frame would end at 50 + 417 = 467, where the file holds only zeros.
    PutHeader(lone, 50, 0xFFFB9064);
    cases.push_back({lone, true, 900});
    cases.push_back({Frames(0xFFFB9064, 100, 1, 417, 2000), false, 0});
    // Behind a 4 KB tag the first pair starts too late.
    cases.push_back({Frames(0xFFFB9064, 4200, 3, 417, 6000), false, 0});
    for (size_t i = 0; i < cases.size(); ++i) {
        Save(name, cases[i].file);
        // The stream closes at the end of each turn, before the next turn saves over the same
        // file, which it holds with writing denied.
        TWaveFileStream stream(name, fmOpenReadDenyWrite);
        TMP3FrameHeader h;
        EXPECT_EQ(FindFrame(stream, 4096, h), cases[i].found) << i;
        if (cases[i].found) {
            EXPECT_EQ(h.Offset, cases[i].offset) << i;
        }
    }
}

TEST(MP3Info, ReadsTheID3v1TagAndTheDuration) {
    auto file = Frames(0xFFFB9064, 0, 30, 417, 30 * 417);
    std::vector<uint8_t> tag(128, 0);
    // ID3v1 has fixed places: the title from byte 3, the artist from 33, the genre in byte 127.
    // The two spaces behind "Song" must not show up in the title.
    std::memcpy(tag.data(), "TAGSong  ", 9);
    std::memcpy(&tag[33], "Someone", 7);
    tag[127] = 17;
    file.insert(file.end(), tag.begin(), tag.end());
    const std::string name = Scratch("tagged.mp3");
    Save(name, file);
    bool found = false;
    TMP3Info info;
    ASSERT_TRUE(ReadMP3Info(name, found, info));
    EXPECT_TRUE(found);
    EXPECT_TRUE(info.HasTag);
    EXPECT_EQ(info.Title, "Song");
    EXPECT_EQ(info.Artist, "Someone");
    EXPECT_EQ(GenreName(info.Genre), "Rock");
    // Bits divided by kbit/s give milliseconds: 12510 * 8 / 128 = 781. Counting the 128 tag bytes
    // as audio would give 789.
    EXPECT_EQ(info.Duration, 30 * 417 * 8 / 128);
    EXPECT_EQ(info.FileName, "tagged.mp3");

    // Cuts the tag off again. Info still holds the values of the first reading, so this also shows
    // that they are cleared.
    file.resize(30 * 417);
    Save(name, file);
    ASSERT_TRUE(ReadMP3Info(name, found, info));
    EXPECT_FALSE(info.HasTag);
    EXPECT_EQ(GenreName(info.Genre), "Unknown");

    EXPECT_EQ(GenreName(0), "Blues");
    EXPECT_EQ(GenreName(79), "Hard Rock");
    EXPECT_EQ(GenreName(81), "Invalid Genre Number");
}

} // namespace
