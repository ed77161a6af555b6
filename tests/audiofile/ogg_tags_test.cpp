/*
 * Checks the readers of Vorbis comments and ID3v2 tags on files built byte by byte. OggHead and
 * ID3v2 make the bytes, and their lengths and counts can be set to disagree with the content. A
 * test saves them to a scratch file and reads that back by its name. The reader objects are used
 * for several files in a row, so a new reading must also replace what the last one left.
 */
#include "audiofile/ogg_tags.h"

#include <gtest/gtest.h>

#include <fstream>

#include "wav_builder.h"

namespace {

void Le32(std::vector<uint8_t>& v, uint32_t x) {
    uint8_t b[4];
    PutLE32(b, x);
    v.insert(v.end(), b, b + 4);
}

// The start of an Ogg Vorbis file as the header reader sees it: a first page with the
// identification packet, then a comment packet with the given items (each stated length may be
// set apart from its text).
std::vector<uint8_t> OggHead(int channels, const std::vector<std::string>& items, uint32_t count = 0xFFFFFFFE,
                             uint32_t firstLength = 0xFFFFFFFF) {
    // A page header with one segment takes 27 + 1 = 28 bytes. Only its "OggS" mark is filled in;
    // the remaining fields, the checksum among them, stay zero.
    std::vector<uint8_t> f(28, 0);
    std::memcpy(f.data(), "OggS", 4);
    std::vector<uint8_t> ident(30, 0);
    ident[0] = 1;
    std::memcpy(&ident[1], "vorbis", 6);
    // The channel count follows the type byte, "vorbis" and a four-byte version: 1 + 6 + 4 = 11.
    ident[11] = uint8_t(channels);
    f.insert(f.end(), ident.begin(), ident.end());
    f.insert(f.end(), 27, 0); // the second page's header
    f.push_back(3);
    f.insert(f.end(), {'v', 'o', 'r', 'b', 'i', 's'});
    Le32(f, 6);
    f.insert(f.end(), {'v', 'e', 'n', 'd', 'o', 'r'});
    // The default 0xFFFFFFFE stands for the true number of items, which leaves 0xFFFFFFFF free to
    // be written as a hostile count.
    Le32(f, count == 0xFFFFFFFE ? uint32_t(items.size()) : count);
    for (size_t i = 0; i < items.size(); ++i) {
        Le32(f, i == 0 && firstLength != 0xFFFFFFFF ? firstLength : uint32_t(items[i].size()));
        f.insert(f.end(), items[i].begin(), items[i].end());
    }
    // A reader that trusts too high a count comes upon these zeros next, which read as items of
    // length 0, and then upon the end of the file.
    f.insert(f.end(), 64, 0);
    return f;
}

std::vector<uint8_t> ID3v2(int version, uint32_t size,
                           const std::vector<std::pair<std::string, std::string>>& frames,
                           uint8_t flags = 0) {
    std::vector<uint8_t> t = {'I', 'D', '3', uint8_t(version), 0, flags};
    // The tag size is stored in four bytes of seven bits, high part first: 4086 = 31 * 128 + 118
    // becomes 0, 0, 31, 118.
    for (int shift : {21, 14, 7, 0})
        t.push_back(uint8_t((size >> shift) & 0x7F));
    for (const auto& [id, text] : frames) {
        t.insert(t.end(), id.begin(), id.end());
        const auto n = uint32_t(text.size());
        // Version 2 frames have a three-byte size and no flags; later ones have four size bytes
        // and two flag bytes. The lengths used here are below 128, so one byte holds them.
        for (int shift = version == 2 ? 16 : 24; shift >= 0; shift -= 8)
            t.push_back(uint8_t(n >> shift));
        if (version != 2)
            t.insert(t.end(), {0, 0});
        t.insert(t.end(), text.begin(), text.end());
    }
    // Pads with zeros to the stated size plus the ten header bytes, which the size does not count.
    // Frames longer than the stated size are not cut.
    t.resize(std::max<size_t>(t.size(), size + 10), 0);
    return t;
}

TEST(OggVorbisTags, CommentItemsAreMatchedByNameWithoutRegardToCase) {
    const std::string name = Scratch("tags.ogg");
    // The bare "GENRE" has no equals sign and comes after the real item, so it must not wipe out
    // "Jazz".
    Save(name, OggHead(2, {"TITLE=A", "genre=Jazz", "GENRE", "artist=Someone  ", "DATE=2001"}));
    TOggVorbis tags;
    tags.ReadFromFile(name);
    EXPECT_TRUE(tags.Valid);
    EXPECT_EQ(tags.Channels, 2);
    EXPECT_EQ(tags.Vendor, "vendor");
    EXPECT_EQ(tags.Title, "A");
    EXPECT_EQ(tags.Genre, "Jazz");
    EXPECT_EQ(tags.Artist, "Someone");
    EXPECT_EQ(tags.Date, "2001");
    EXPECT_EQ(
        tags.FileSize,
        int64_t(OggHead(2, {"TITLE=A", "genre=Jazz", "GENRE", "artist=Someone  ", "DATE=2001"}).size()));

    Save(name, OggHead(1, {"GENRE=\xC3\xA7", "TITLE=ok\xC3(cut"}));
    tags.ReadFromFile(name);
    EXPECT_EQ(tags.Genre, "\xC3\xA7"); // stays UTF-8
    EXPECT_EQ(tags.Title, "ok");       // an invalid sequence ends the text
    EXPECT_EQ(tags.Channels, 1);
}

TEST(OggVorbisTags, HostileLengthsAndCountsEndTheReadingWithoutHarm) {
    const std::string name = Scratch("hostile.ogg");
    TOggVorbis tags;
    // An item that states 100000 bytes where far fewer follow, and a count of 0xFFFFFFFF.
    Save(name, OggHead(2, {"TITLE=A"}, 0xFFFFFFFF, 100000));
    // Only 7 bytes of text and 64 zeros follow the stated length. The item is dropped, yet the
    // file still counts as valid.
    tags.ReadFromFile(name);
    EXPECT_TRUE(tags.Valid);
    EXPECT_TRUE(tags.Title.empty());
    Save(name, OggHead(2, {"TITLE=A", "GENRE=Pop"}, 0xFFFFFFFF));
    tags.ReadFromFile(name);
    EXPECT_EQ(tags.Title, "A");
    EXPECT_EQ(tags.Genre, "Pop");

    // A long item keeps its first 250 bytes and the next item is still read.
    const std::string longTitle = "TITLE=" + std::string(400, 'x');
    Save(name, OggHead(2, {longTitle, "GENRE=Pop"}));
    tags.ReadFromFile(name);
    // The name and its equals sign are part of the 250 bytes: 250 - 6 = 244.
    EXPECT_EQ(tags.Title, std::string(244, 'x'));
    EXPECT_EQ(tags.Genre, "Pop");

    // Three bytes are too few even for the "OggS" mark.
    Save(name, {'O', 'g', 'g'});
    tags.ReadFromFile(name);
    EXPECT_FALSE(tags.Valid);
}

TEST(OggVorbisTags, AnID3v2TagInFrontMovesTheHeaders) {
    const std::string name = Scratch("id3.ogg");
    // The texts start with a zero byte, the encoding, so the string needs its length given;
    // otherwise it would end there and be empty.
    auto file = ID3v2(3, 4086, {{"TIT2", std::string("\0Title", 6)}, {"TCON", "(17)Rock"}});
    ASSERT_EQ(file.size(), 4096u);
    const auto ogg = OggHead(2, {"GENRE=Jazz"});
    file.insert(file.end(), ogg.begin(), ogg.end());
    Save(name, file);
    TOggVorbis tags;
    tags.ReadFromFile(name);
    EXPECT_TRUE(tags.ID3v2.Exists);
    // Size includes the ten header bytes: 4086 + 10 = 4096, which is also where the Ogg data
    // begin.
    EXPECT_EQ(tags.ID3v2.Size, 4096);
    EXPECT_EQ(tags.ID3v2.Title, "Title");
    EXPECT_EQ(tags.ID3v2.Genre, "Rock");
    EXPECT_TRUE(tags.Valid);
    EXPECT_EQ(tags.Genre, "Jazz");

    TID3v2 id3;
    Save(name, ID3v2(2, 40, {{"TT2", std::string("\0Two", 4)}, {"TP1", std::string("\0Band", 5)}}));
    id3.ReadFromFile(name);
    EXPECT_EQ(id3.VersionID, 2);
    EXPECT_EQ(id3.Title, "Two");
    EXPECT_EQ(id3.Artist, "Band");

    // A size past the end of the file gives size 0 and no frames.
    auto cut = ID3v2(3, 100, {{"TIT2", std::string("\0T", 2)}});
    // The tag needs 100 + 10 = 110 bytes, but only 50 are left. The title "Two" from the file
    // before must be gone as well.
    cut.resize(50);
    Save(name, cut);
    id3.ReadFromFile(name);
    EXPECT_TRUE(id3.Exists);
    EXPECT_EQ(id3.Size, 0);
    EXPECT_TRUE(id3.Title.empty());
}

} // namespace
