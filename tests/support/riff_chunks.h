#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A chunk of a RIFF file as it lies in the file.
struct RiffChunk {
    std::string Id;
    // Where its id begins, and its size as it states it.
    size_t At = 0;
    size_t Size = 0;
    size_t End() const { return At + 8 + Size + Size % 2; }
};

// The chunks after the RIFF header of a file, which a test of a file edited in place checks it by.
// Empty, with what is wrong in fault, where the RIFF size is not the file's or the chunks do not lie
// whole inside the file one after the other up to its end.
std::vector<RiffChunk> RiffChunks(const std::vector<uint8_t>& file, std::string& fault);

// The chunk of that id, or nil.
const RiffChunk* FindRiffChunk(const std::vector<RiffChunk>& chunks, const std::string& id);
