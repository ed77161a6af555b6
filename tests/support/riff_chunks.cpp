/*
 * Walks the chunks of a WAVE file held in memory and answers the whole list or, at the first
 * fault, an empty one.
 */
#include "support/riff_chunks.h"

#include <cstring>

namespace {

size_t LE32(const uint8_t* p) {
    return static_cast<size_t>(p[0]) | static_cast<size_t>(p[1]) << 8 | static_cast<size_t>(p[2]) << 16 |
           static_cast<size_t>(p[3]) << 24;
}

} // namespace

std::vector<RiffChunk> RiffChunks(const std::vector<uint8_t>& file, std::string& fault) {
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
        fault = "no RIFF header";
        return {};
    }
    // The stated size leaves out the id and the size field itself, so a 44-byte file states 36.
    if (LE32(file.data() + 4) + 8 != file.size()) {
        fault = "the RIFF size " + std::to_string(LE32(file.data() + 4)) + " is not that of the file of " +
                std::to_string(file.size()) + " bytes";
        return {};
    }
    std::vector<RiffChunk> chunks;
    size_t at = 12;
    while (at < file.size()) {
        if (at + 8 > file.size() || at + 8 + LE32(file.data() + at + 4) > file.size()) {
            fault = "the chunk at " + std::to_string(at) + " runs past the end of the file";
            return {};
        }
        chunks.push_back({std::string(reinterpret_cast<const char*>(file.data() + at), 4), at,
                          LE32(file.data() + at + 4)});
        at = chunks.back().End();
    }
    // The check in the loop leaves out the pad byte: a chunk at 12 of size 3 fits a 23-byte file,
    // yet End() is 24.
    if (at != file.size()) {
        fault = "the last chunk's pad byte lies past the end of the file";
        return {};
    }
    fault.clear();
    return chunks;
}

const RiffChunk* FindRiffChunk(const std::vector<RiffChunk>& chunks, const std::string& id) {
    for (const RiffChunk& chunk : chunks) {
        if (chunk.Id == id) {
            // Points into the caller's vector, so it holds only while that is unchanged; the first
            // of equal ids wins.
            return &chunk;
        }
    }
    return nullptr;
}
