#pragma once

#include <cstdint>
#include <vector>

#include "audiofile/wave_file_stream.h"

// Reads the chunk headers and small chunks of a RIFF file through one block, so that a walk over
// the chunk list costs one read per block rather than one per field. Filler between chunks
// (bytes that are blanks or control characters) is passed over in the block, and the file's
// holes, which read as zeros, without reading them at all.
class TChunkCursor {
public:
    explicit TChunkCursor(TWaveFileStream& file);

    // Copies count bytes at pos; false when the file ends first.
    bool Read(int64_t pos, void* out, int64_t count);
    // The first position from pos on whose byte is not filler; end when there is none before end.
    int64_t SkipFiller(int64_t pos, int64_t end);

    // A byte that begins no chunk id.
    static bool IsFiller(uint8_t byte) { return byte <= ' '; }

private:
    bool Load(int64_t pos);

    TWaveFileStream& file_;
    int64_t fileSize_;
    std::vector<uint8_t> block_;
    int64_t start_ = 0;
    int64_t length_ = 0;
};

// One chunk header of a RIFF file.
struct TChunkHeader {
    // The offset of the id.
    int64_t Position = 0;
    uint8_t Id[4] = {};
    uint32_t StatedSize = 0;
    // The stated size cut back to the file's end.
    uint32_t Size = 0;

    int64_t BodyStart() const { return Position + 8; }
};

// The walk over the chunk list of a RIFF file from offset 12. The reader and every rewrite of a
// file edited in place go through this one walk, so that they find the same chunks: an edit
// never fails to find the data chunk the reader found.
// Filler between chunks ends at its first byte that can begin a chunk id, whatever its length,
// so a chunk behind filler is found wherever it starts. Filler is passed over only within the
// RIFF size: behind it, a chunk that a tool appended is still read, but filler ends the walk, so
// a long tail of zeros or a sparse file is never scanned to its end. A RIFF size too small to
// hold a chunk (one its writer never came back to) bounds nothing. As an edit only ever makes
// the RIFF size cover more of the file, the walk after it passes the same chunks up to where the
// earlier one ended.
class TChunkWalk {
public:
    explicit TChunkWalk(TWaveFileStream& file);

    // The next chunk header; false at the end of the list. Every size comes from outside: it is
    // cut back to the file's end and the walk always moves forward.
    bool Next(TChunkHeader& chunk);
    // Reads through the walk's block, as TChunkCursor::Read.
    bool Read(int64_t pos, void* out, int64_t count) { return cursor_.Read(pos, out, count); }

private:
    TChunkCursor cursor_;
    int64_t fileSize_;
    int64_t fillerEnd_;
    int64_t pos_ = 12;
};
