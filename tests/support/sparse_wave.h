#pragma once

#include <cstdint>
#include <ctime>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "audiofile/wave_format.h"

// WAV files of gigabytes whose audio is holes, for the tests of a WAV file's 4 GB: they take a few
// kilobytes of disk, and what a test compares of them is read without reading their holes.

// A chunk of a RIFF file: its id and its body (a pad byte follows an odd body).
struct TSparseChunk {
    std::string Id;
    std::vector<uint8_t> Body;
    int64_t Bytes() const { return 8 + int64_t(Body.size()) + int64_t(Body.size() % 2); }
};

// A LIST chunk of 28 bytes, as a tagging tool writes one after the data.
TSparseChunk ListChunk();
// A smpl chunk of one loop (68 bytes), as the program writes one.
TSparseChunk SamplerChunk(uint32_t start, uint32_t end);

// Writes a WAV file of format at path: the header, the chunks before, the data chunk of dataBytes
// (holes, but for its first and last 8 bytes, which count up from 1 and from 101, where it holds
// 16 bytes or more), its pad byte
// where dataBytes is odd, then the chunks after. The RIFF and data sizes are those of the file,
// which must fit them. Answers path.
std::string WriteSparseWave(const std::string& path, const WAVEFORMATEX& format, int64_t dataBytes,
                            const std::vector<TSparseChunk>& after = {},
                            const std::vector<TSparseChunk>& before = {});

// The length of the file WriteSparseWave writes.
int64_t SparseWaveBytes(int64_t dataBytes, const std::vector<TSparseChunk>& after = {},
                        const std::vector<TSparseChunk>& before = {});

// Whether files in folder keep their holes (a file system that stores every byte makes these
// tests write gigabytes).
bool KeepsHoles(const std::string& folder);

// What a file holds, read without its holes: its length, identity and modification time, and the
// bytes of every stretch that is not a hole. Equal states mean the file was not written in
// between.
struct TFileState {
    int64_t Size = -1;
    ino_t Inode = 0;
    int64_t ModifiedNs = 0;
    std::vector<std::pair<int64_t, std::vector<uint8_t>>> Stretches;
    bool operator==(const TFileState&) const = default;
};
TFileState FileState(const std::string& path);
// Its length, inode, time and the places and lengths of its stretches, for a failed comparison.
void PrintTo(const TFileState& state, std::ostream* out);

// The disk blocks a file takes, in bytes.
int64_t DiskBytes(const std::string& path);
