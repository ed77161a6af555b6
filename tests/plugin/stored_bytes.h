/*
 * Moves stored data between byte vectors, memory streams and disk files, so that a test can build
 * input by hand and compare output byte for byte. StreamBytes turns what a writer produced into a
 * vector, and ByteStream turns a vector back into something readable. The Put and Get helpers
 * index the vector directly, so offset + 3 must already lie inside it.
 */
#pragma once

#include "base/memory_stream.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <vector>

// Stored data as bytes, for the tests of the plug-ins' files and streams.
using Bytes = std::vector<uint8_t>;

// The bytes Write puts into a stream.
template <class Write> Bytes StreamBytes(Write write) {
    TMemoryStream stream;
    write(stream);
    const auto* data = static_cast<const uint8_t*>(stream.Memory());
    // Size counts from the start of the buffer, so the copy is complete wherever the writer left
    // the position.
    return Bytes(data, data + stream.Size());
}

// A memory stream holding the bytes, at position 0.
class ByteStream : public TMemoryStream {
public:
    explicit ByteStream(const Bytes& bytes) {
        WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        SetPosition(0);
    }
};

inline void Append(Bytes& bytes, std::initializer_list<uint8_t> more) {
    for (const uint8_t byte : more) {
        bytes.push_back(byte);
    }
}

inline Bytes Concat(std::initializer_list<uint8_t> first, std::initializer_list<uint8_t> second) {
    Bytes bytes(first);
    Append(bytes, second);
    return bytes;
}

inline void WriteBytes(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened yields an empty vector, the same as an empty file.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Stores a 32-bit value at Offset, little-endian or big-endian.
inline void PutLE32(Bytes& bytes, std::size_t offset, uint32_t value) {
    // Lowest byte first: 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}
inline void PutBE32(Bytes& bytes, std::size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}
inline uint32_t GetLE32(const Bytes& bytes, std::size_t offset) {
    // The top byte is widened before the shift, since a promoted int would run into its sign bit
    // from 0x80 up.
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           uint32_t{bytes[offset + 3]} << 24;
}
inline uint32_t GetBE32(const Bytes& bytes, std::size_t offset) {
    return uint32_t{bytes[offset]} << 24 | bytes[offset + 1] << 16 | bytes[offset + 2] << 8 |
           bytes[offset + 3];
}
