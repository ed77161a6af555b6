/*
 * Checks the conversions between MIDI note numbers and names, the key and arpeggio names, and the
 * chord table. Names and numbers are inverse to each other over the tested range, while free text
 * is parsed more loosely. The chord table is a global that must be filled by InitChordTable before
 * it is read.
 */
#include <gtest/gtest.h>

#include "base/music_names.h"

TEST(MusicNamesTest, NoteNamesRoundTrip) {
    // A note is 12 * octave + semitone with the octave rounded down, so 127 = 12 * 10 + 7 is "G
    // 10" and -1 = 12 * -1 + 11 is "B -1". A natural takes a space where a sharp has its sign.
    const std::pair<int, const char*> names[] = {{60, "C 5"},   {0, "C 0"},    {61, "C#5"},   {-1, "B -1"},
                                                 {127, "G 10"}, {-12, "C -1"}, {-13, "B -2"}, {11, "B 0"}};
    for (const auto& [note, name] : names) {
        EXPECT_EQ(MidiNoteToName(note), name) << note;
        EXPECT_EQ(MidiNameToNote(name), note) << name;
    }
    for (int note = -24; note <= 127; ++note)
        EXPECT_EQ(MidiNameToNote(MidiNoteToName(note)), note);
}

TEST(MusicNamesTest, NameParsingCases) {
    // Case and spaces do not matter: "d# 4" is 3 + 12 * 4 = 51. An unknown key letter counts as
    // semitone 0, so "H3" gives 36.
    const std::pair<const char*, int> cases[] = {
        {"c5", 60},
        {"G10", 127},
        {"B-1", -1},
        {"100", 100},
        {"127", 127},
        {"-24", -24},
        {"-23", -23},
        {"d# 4", 51},
        {" a 2 ", 33},
        // Outside -24..127 a number is read as a name: key "1" (semitone 0) and octave 28.
        {"128", 12 * 28},
        {"-25", 12 * 25},
        {"H3", 36}};
    for (const auto& [text, note] : cases)
        EXPECT_EQ(MidiNameToNote(text), note) << text;
    // A missing octave, one that is not a number and one too large for an int all throw, so
    // callers must catch std::invalid_argument for typed text.
    for (const char* bad : {"", "C", "Cx", "--1", "C#", "C99999999999"})
        EXPECT_THROW(MidiNameToNote(bad), std::invalid_argument) << bad;
}

TEST(MusicNamesTest, KeysAndArpeggios) {
    EXPECT_EQ(KeySignatureName(0), "C");
    EXPECT_EQ(KeySignatureName(6), "F-Sharp");
    EXPECT_EQ(KeySignatureName(-7), "C-Flat");
    EXPECT_EQ(KeySignatureName(-2), "B-Flat");
    // Keys run from -7 (flats) to 7 (sharps). Outside that range the name is "Unknown", whereas an
    // arpeggio outside 0..45 gives an empty string.
    EXPECT_EQ(KeySignatureName(8), "Unknown");
    EXPECT_EQ(KeySignatureName(-8), "Unknown");
    EXPECT_EQ(ArpeggioName(0), "---");
    EXPECT_EQ(ArpeggioName(11), "Down4");
    EXPECT_EQ(ArpeggioName(12), "Down4x-Dbl");
    EXPECT_EQ(ArpeggioName(27), "5thRiff2Dbl");
    EXPECT_EQ(ArpeggioName(28), "BigArp1");
    EXPECT_EQ(ArpeggioName(29), "BigArp1DbL");
    EXPECT_EQ(ArpeggioName(45), "BigArp9DbL");
    EXPECT_EQ(ArpeggioName(46), "");
    EXPECT_EQ(ArpeggioName(-1), "");
}

TEST(MusicNamesTest, ChordTable) {
    InitChordTable();
    // The second call must leave 85 entries and not append the chords again.
    InitChordTable();
    ASSERT_EQ(XChordTable.size(), 85u);
    EXPECT_EQ(XChordTable[0].Name, "---");
    EXPECT_EQ(XChordTable[1].Notes, (std::vector<std::int8_t>{0, 4, 7}));
    EXPECT_EQ(XChordTable[8].Name, "2nd");
    EXPECT_EQ(XChordTable[18].Notes, (std::vector<std::int8_t>{0, 12}));
    // Offsets may be negative, which puts a note below the root.
    EXPECT_EQ(XChordTable[19].Notes, (std::vector<std::int8_t>{-5, 0}));
    EXPECT_EQ(XChordTable[84].Name, "Min Scale");
    EXPECT_EQ(XChordTable[84].Notes.size(), 7u);
    // A chord of a single note is refused.
    EXPECT_THROW(AddChord("one", {0}), std::invalid_argument);
    ClearChordTable();
    EXPECT_TRUE(XChordTable.empty());
}
