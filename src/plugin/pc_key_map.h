#pragma once

#include <array>
#include <cstdint>
#include <string>

// The computer-keyboard keys that play notes in the plug-in windows: entries 0..31 the semitones of
// a small piano keyboard from its lowest C, 32..35 unused, 36..39 the transposing keys (left and
// right arrow one semitone down and up, down and up arrow an octave). Each entry is a Windows
// virtual-key code, as the map files hold them.
inline constexpr std::size_t kPCKeyMapEntries = 40;
using TPCKeyMap = std::array<uint16_t, kPCKeyMapEntries>;

// The one map of the program, in the default layout until a file or the editor changes it.
extern TPCKeyMap gPCKeyMap;

void SetDefaultPCKeyMap(TPCKeyMap& Map);
// Reads a map file (int32 count, then that many uint16 codes, little-endian) into the first
// entries of Map: at most 40, and only the whole entries the file holds, so a short or damaged
// file changes fewer entries and never fails. A missing file gives the default layout.
void LoadPCKeyMap(const std::string& FileName, TPCKeyMap& Map);
// Writes the count 40 and the 40 codes (84 bytes); false when the file cannot be written.
bool SavePCKeyMap(const std::string& FileName, const TPCKeyMap& Map);
// The map file of a name typed by the user, always inside gPCKeyboardMapsDir: characters that
// could lead elsewhere ("/", "..") are made harmless first.
std::string PCKeyMapFile(const std::string& Name);

// The character a key code stands for: letters, digits (also those of the numeric pad), "[", "="
// and "]"; "" for the arrows and every other code.
std::string PCKeyText(uint16_t Code);
// The code stored for a character typed in the map's editor: the character's own code, as the map
// files hold it, so an uppercase letter or a digit gives its key's code and a lowercase letter the
// code of another key ("a" is 97, the numeric pad's 1); "[", "=" and "]" give their keys' codes.
// 0 for blanks and control characters, which are not stored.
uint16_t PCKeyCodeOf(char32_t Character);
