#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_seeds.h"

class TWaveFileObject;

// What every fuzz target shares: a private folder tree for the program's files, message boxes
// and progress that go nowhere, and the small WAV files a target writes into an empty corpus
// folder as its seeds.
namespace sw::fuzz {

// Sets the program's folders to a fresh temporary tree (in memory where the system allows, and
// removed at exit) and silences the message boxes; answers the folder for the target's own files.
std::string PrepareProgram();

// A canonical WAV file of the format's samples, with optional chunks after the data.
std::vector<uint8_t> WavBytes(int tag, int channels, uint32_t rate, int bits,
                              const std::vector<uint8_t>& data, const std::vector<uint8_t>& trailing = {});

// The seeds of the reader and the document: PCM files of every bit size, a float file, files
// with odd data and extra chunks, a file with two format chunks.
std::vector<std::vector<uint8_t>> WaveSeeds();

// Opens a file as a document does and decodes it into a work file of bits (32: floats, else the
// reader's own PCM); what the readers raise (their refusals and stream errors) answers false.
bool OpenAndDecode(const std::string& name, const std::string& workFile, int bits);

// Aborts unless every peak pair the document shows is one a scan can give: finite, the minimum
// at most 0 and the maximum at least 0, and for integer samples within -128/127 .. 1.
void CheckPeaks(const TWaveFileObject& document);

} // namespace sw::fuzz
