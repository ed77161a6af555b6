#pragma once

#include <cstdint>
#include <vector>

#include "audiofile/wave_file_stream.h"

// Reads the chunk headers and small chunks of a RIFF file through one block, so that a walk over
// the chunk list costs one read per block rather than one per field. Filler between chunks
// (bytes that are blanks or control characters, four at a time) is passed over in the block, and
// the file's holes, which read as zeros, without reading them at all.
class TChunkCursor {
public:
    explicit TChunkCursor(TWaveFileStream& file);

    // Copies count bytes at pos; false when the file ends first.
    bool Read(int64_t pos, void* out, int64_t count);
    // The first position from pos on, in steps of four bytes, whose four bytes are not filler;
    // end when there is none before end.
    int64_t SkipFiller(int64_t pos, int64_t end);

    // Four bytes that hold no character of a chunk id.
    static bool IsFiller(const uint8_t* id);

private:
    bool Load(int64_t pos);

    TWaveFileStream& file_;
    int64_t fileSize_;
    std::vector<uint8_t> block_;
    int64_t start_ = 0;
    int64_t length_ = 0;
};
