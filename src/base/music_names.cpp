/*
 * Converts between note numbers and names, gives names to key signatures and arpeggio patterns by
 * index, and fills the global chord table. Both note conversions use kNoteNames, once as output
 * and once as a lookup table. The chord table grows only at its end, through AddChord, so the
 * order of the calls in InitChordTable decides the index of each chord.
 */
#include "base/music_names.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <stdexcept>

#include "base/number_text.h"

TXChords XChordTable;

namespace {

// The index is the semitone above C. Natural notes carry a trailing space so that every entry has
// two characters; MidiNameToNote builds its search key in the same form.
constexpr std::array<const char*, 12> kNoteNames = {"C ", "C#", "D ", "D#", "E ", "F ",
                                                    "F#", "G ", "G#", "A ", "A#", "B "};

// Rounds down for a positive b, where C++ division rounds towards zero: -1 / 12 is 0 with
// remainder -1, which gives -1, while -12 / 12 leaves no remainder and stays -1.
int FloorDiv(int a, int b) {
    return a / b - (a % b < 0 ? 1 : 0);
}

} // namespace

std::string MidiNoteToName(int note) {
    // Rounding down keeps note - octave * 12 within 0 to 11 for negative notes too: -1 gives
    // octave -1 and index 11, the "B ". Plain division would give index -1, outside the table.
    const int octave = FloorDiv(note, 12);
    return std::string(kNoteNames[static_cast<std::size_t>(note - octave * 12)]) + std::to_string(octave);
}

int MidiNameToNote(const std::string& name) {
    const std::string s = RemoveChar(name, ' ');
    // An empty or all-blank name passes this character test, but ParseInteger then yields nothing
    // and the throw follows. The code below can therefore rely on s[0] being there.
    if (IsIntegerText(s)) {
        const auto value = ParseInteger(s);
        if (!value)
            throw std::invalid_argument("'" + name + "' is not a valid note");
        if (*value >= -24 && *value <= 127)
            return *value;
    }
    const bool sharp = s.size() > 1 && s[1] == '#';
    // The key gets the two-character form of kNoteNames: "c#5" gives "C#" and "B-1" gives "B ".
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    const std::string key{static_cast<char>(std::toupper(static_cast<unsigned char>(s[0]))),
                          sharp ? '#' : ' '};
    int semitone = 0;
    for (std::size_t i = 0; i < kNoteNames.size(); ++i)
        if (key == kNoteNames[i])
            semitone = static_cast<int>(i);
    // The octave starts after the letter, or after the "#" where there is one, and may have a
    // sign: "B-1" leaves "-1", so the note is 11 - 12 = -1.
    const auto octave = ParseInteger(s.substr(sharp ? 2 : 1));
    if (!octave)
        throw std::invalid_argument("'" + name + "' is not a valid note");
    // Calculated in 64 bits because the octave can be any int and twelve times that may not fit
    // one. The range test must precede the cast: "G178956970" gives 2147483647 and just fits, one
    // semitone more throws.
    const long long note = semitone + 12LL * *octave;
    if (note < INT32_MIN || note > INT32_MAX)
        throw std::invalid_argument("'" + name + "' is not a valid note");
    return static_cast<int>(note);
}

std::string KeySignatureName(int count) {
    static constexpr std::array<const char*, 15> kNames = {
        "C-Flat", "G-Flat", "D-Flat", "A-Flat", "E-Flat", "B-Flat",  "F",      "C",
        "G",      "D",      "A",      "E",      "B",      "F-Sharp", "C-Sharp"};
    // Adding 7 moves the range -7 to 7 onto the indices 0 to 14: -7 is "C-Flat", 0 is "C" at index
    // 7, and 7 is "C-Sharp".
    return count >= -7 && count <= 7 ? kNames[static_cast<std::size_t>(count + 7)] : "Unknown";
}

std::string ArpeggioName(int index) {
    static constexpr std::array<const char*, 28> kNames = {"---",
                                                           "Up",
                                                           "Up-Dbl",
                                                           "Up4x",
                                                           "Up4x-Dbl",
                                                           "UpDown",
                                                           "UpDown-Dbl",
                                                           "Up+Down",
                                                           "Up+Down+",
                                                           "Down",
                                                           "Down-Dbl",
                                                           "Down4",
                                                           "Down4x-Dbl",
                                                           "DownUp",
                                                           "DownUp-Dbl",
                                                           "Down+Up",
                                                           "Down+Up+",
                                                           "UpDown-Var1",
                                                           "UpDown-Var2",
                                                           "UpDownDbl-Var1",
                                                           "UpDownDbl-Var2",
                                                           "Rnd",
                                                           "Riff2",
                                                           "Riff2Dbl",
                                                           "5thRiff1",
                                                           "5thRiff1Dbl",
                                                           "5thRiff2",
                                                           "5thRiff2Dbl"};
    // The table answers 0 to 27, so its order is what gives an index its meaning; a name inserted
    // in the middle would shift all those after it and run into the calculated names from 28 on.
    if (index >= 0 && index < static_cast<int>(kNames.size()))
        return kNames[static_cast<std::size_t>(index)];
    // Nine pairs, a plain name at each even distance from 28 and its "DbL" form right after: 28 is
    // "BigArp1", 29 is "BigArp1DbL", and 45 gives 17 / 2 + 1 = 9, so "BigArp9DbL".
    if (index >= 28 && index <= 45) {
        const std::string base = "BigArp" + std::to_string((index - 28) / 2 + 1);
        return (index - 28) % 2 == 0 ? base : base + "DbL";
    }
    return "";
}

void AddChord(const std::string& name, std::initializer_list<int> offsets) {
    // Tested before anything is appended, so a refused chord leaves the table as it was.
    if (offsets.size() < 2 || offsets.size() > 7)
        throw std::invalid_argument("a chord has 2 to 7 notes");
    TXChord chord{name, {}};
    // Offsets are stored in eight signed bits, so they have to lie within -128 to 127; those in
    // InitChordTable run from -5 to 24.
    for (int o : offsets)
        chord.Notes.push_back(static_cast<std::int8_t>(o));
    XChordTable.push_back(std::move(chord));
}

void ClearChordTable() {
    XChordTable.clear();
}

void InitChordTable() {
    // Starting from an empty table makes a second call give the same table instead of duplicates.
    // It also drops chords that were added separately.
    ClearChordTable();
    // Three notes that all lie on the root. A single 0 would not do, since AddChord refuses fewer
    // than two offsets.
    AddChord("---", {0, 0, 0});
    AddChord("major", {0, 4, 7});
    AddChord("sus2", {0, 2, 7});
    AddChord("sus4", {0, 5, 7});
    AddChord("majb5", {0, 4, 6});
    AddChord("minor", {0, 3, 7});
    AddChord("aug", {0, 4, 8});
    AddChord("augsus4", {0, 5, 8});
    static constexpr std::array<const char*, 11> kIntervals = {"2nd", "3rd", "4th",  "5th",  "6th", "7th",
                                                               "8th", "9th", "10th", "11th", "Oct"};
    // The upper note is the name's position plus 2 semitones: "2nd" becomes {0, 2} and "Oct", at
    // position 10, becomes {0, 12}. Reordering kIntervals therefore changes the notes as well as
    // the order.
    for (std::size_t i = 0; i < kIntervals.size(); ++i)
        AddChord(kIntervals[i], {0, static_cast<int>(i) + 2});
    // The one entry that reaches below the root, so its first note is not the root; the 0 comes
    // second.
    AddChord("5th Down", {-5, 0});
    AddChord("Power Chord", {0, 7});
    AddChord("Power Chord 2", {0, 7, 12});
    AddChord("Git Maj (E String)", {0, 7, 12, 16, 19, 24});
    AddChord("Git Min (E String)", {0, 7, 12, 15, 19, 24});
    AddChord("Git Maj (A String)", {0, 4, 7, 12, 16});
    AddChord("Git Min (A String)", {0, 7, 12, 15, 19});
    AddChord("6", {0, 4, 7, 9});
    AddChord("6sus4", {0, 5, 7, 9});
    // Notes above the octave keep their full distance from the root: the ninth is 14, not 2.
    AddChord("6add9", {0, 4, 7, 9, 14});
    AddChord("min6", {0, 3, 7, 9});
    AddChord("min6add9", {0, 3, 7, 9, 14});
    AddChord("7", {0, 4, 7, 10});
    AddChord("7sus4", {0, 5, 7, 10});
    AddChord("7#5", {0, 4, 8, 10});
    AddChord("7b5", {0, 4, 6, 10});
    AddChord("7#9", {0, 4, 7, 10, 15});
    AddChord("7b9", {0, 4, 7, 10, 13});
    AddChord("7#5#9", {0, 4, 8, 10, 15});
    AddChord("7#5b9", {0, 4, 8, 10, 13});
    AddChord("7add11", {0, 4, 7, 10, 17});
    AddChord("7add13", {0, 4, 7, 10, 21});
    AddChord("7#11", {0, 4, 7, 10, 18});
    AddChord("maj7", {0, 4, 7, 11});
    AddChord("maj7b5", {0, 4, 6, 11});
    AddChord("maj7#5", {0, 4, 8, 11});
    AddChord("maj7#11", {0, 4, 7, 11, 18});
    AddChord("maj7add13", {0, 4, 7, 11, 21});
    AddChord("min7", {0, 3, 7, 10});
    AddChord("min7b5", {0, 3, 6, 10});
    AddChord("min7b9", {0, 3, 7, 10, 13});
    AddChord("min7add11", {0, 3, 7, 10, 17});
    AddChord("min7add13", {0, 3, 7, 10, 21});
    AddChord("min-maj7", {0, 3, 7, 11});
    AddChord("min-maj7add11", {0, 3, 7, 11, 17});
    AddChord("min-maj7add13", {0, 3, 7, 11, 21});
    AddChord("9", {0, 4, 7, 10, 14});
    AddChord("9sus4", {0, 5, 7, 10, 14});
    AddChord("add9", {0, 4, 7, 14});
    AddChord("9#5", {0, 4, 8, 10, 14});
    AddChord("9b5", {0, 4, 6, 10, 14});
    AddChord("9#11", {0, 4, 7, 10, 14, 18});
    AddChord("9#13", {0, 4, 7, 10, 14, 20});
    AddChord("maj9", {0, 4, 7, 11, 14});
    AddChord("maj9sus4", {0, 5, 7, 11, 14});
    AddChord("maj9#5", {0, 4, 8, 11, 14});
    AddChord("maj9#11", {0, 4, 7, 11, 14, 18});
    AddChord("min9", {0, 3, 7, 10, 14});
    AddChord("minadd9", {0, 3, 7, 14});
    AddChord("min9b5", {0, 3, 6, 10, 14});
    AddChord("min9-Maj7", {0, 3, 7, 11, 14});
    AddChord("11", {0, 4, 7, 10, 14, 17});
    AddChord("11b9", {0, 4, 7, 10, 13, 17});
    AddChord("maj11", {0, 4, 7, 11, 14, 17});
    AddChord("min11", {0, 3, 7, 10, 14, 17});
    AddChord("min-maj11", {0, 3, 7, 11, 14, 17});
    AddChord("13", {0, 4, 7, 10, 14, 21});
    AddChord("13#9", {0, 4, 7, 10, 15, 21});
    AddChord("13b9", {0, 4, 7, 10, 13, 21});
    AddChord("13b5b9", {0, 4, 6, 10, 13, 21});
    AddChord("maj13", {0, 4, 7, 11, 14, 21});
    AddChord("min13", {0, 3, 7, 10, 14, 21});
    AddChord("min-maj13", {0, 3, 7, 11, 14, 21});
    AddChord("Pent Minor Scale", {0, 3, 5, 6, 7, 10});
    // This scale and the next have seven offsets, the most that AddChord takes; adding the octave
    // as an eighth would throw.
    AddChord("Maj Scale", {0, 2, 4, 5, 7, 9, 11});
    AddChord("Min Scale", {0, 2, 3, 5, 7, 9, 10});
}
