#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// "C 5" for 60, "C#5" for 61, "B -1" for -1: two characters of name, then the octave (the floor
// of note / 12).
std::string MidiNoteToName(int note);

// The note of a name such as "C 5", "c#5" or "B-1" (blanks ignored, either letter case), or of a
// plain number from -24 to 127. Throws std::invalid_argument when the octave is no integer.
int MidiNameToNote(const std::string& name);

// The major key with count sharps (positive) or flats (negative); "Unknown" beyond seven.
std::string KeySignatureName(int count);

// The arpeggio pattern names of the plug-ins, 0 to 45; other indices give "".
std::string ArpeggioName(int index);

struct TXChord {
    std::string Name;
    std::vector<std::int8_t> Notes; // semitones from the root
};
using TXChords = std::vector<TXChord>;

// The chord table, filled at start-up by InitChordTable.
extern TXChords XChordTable;

void InitChordTable();
// Appends one chord of 2 to 7 offsets; other counts throw std::invalid_argument.
void AddChord(const std::string& name, std::initializer_list<int> offsets);
void ClearChordTable();
