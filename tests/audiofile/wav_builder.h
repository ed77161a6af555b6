/*
 * Assembles WAVE files in memory and moves whole files between disk and byte vectors. The chunk
 * methods append to one buffer and return the builder, so chunks land in the file in the order of
 * the calls; the RIFF header is put in front only when the file is asked for, so its size covers
 * all that was appended. A 16-byte format chunk followed directly by the data chunk puts the first
 * sample at byte 44.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audiofile/wave_format.h"
#include "support/test_env.h"

// Builds RIFF WAVE files chunk by chunk, the way other programs lay them out.
struct WavBuilder {
    std::vector<uint8_t> body;

    WavBuilder& Chunk(const std::string& id, const std::vector<uint8_t>& data, bool pad = true) {
        return ChunkWithSize(id, uint32_t(data.size()), data, pad);
    }
    // A chunk whose size field need not match the bytes that follow it.
    WavBuilder& ChunkWithSize(const std::string& id, uint32_t size, const std::vector<uint8_t>& data,
                              bool pad = true) {
        // Four bytes are read whatever the length of id, so an identifier needs four characters,
        // blanks included.
        Bytes(id.data(), 4);
        U32(size);
        body.insert(body.end(), data.begin(), data.end());
        // RIFF chunks start at even offsets. The pad byte is not counted in the size field written
        // above.
        if (pad && data.size() % 2)
            body.push_back(0);
        return *this;
    }
    WavBuilder& Fmt(int tag, int channels, int rate, int bits) {
        WAVEFORMATEX f{};
        MakeWaveFormatTag(tag, channels, rate, bits, f);
        // Set again after the helper, so that the chunk states exactly the tag the caller asked
        // for.
        f.wFormatTag = uint16_t(tag);
        std::vector<uint8_t> d(16);
        // Only the first 16 bytes are taken, which leaves out cbSize.
        std::memcpy(d.data(), &f, 16);
        return Chunk("fmt ", d);
    }
    WavBuilder& Data(const std::vector<uint8_t>& samples) { return Chunk("data", samples); }
    WavBuilder& Smpl(uint32_t unityNote, const std::vector<std::pair<uint32_t, uint32_t>>& loops) {
        // A fixed part of 36 bytes and 24 for each loop: two loops take 84 bytes, the second
        // record starting at 60. Fields not set below stay zero.
        std::vector<uint8_t> d(36 + 24 * loops.size());
        PutLE32(&d[12], unityNote);
        PutLE32(&d[28], uint32_t(loops.size()));
        for (size_t i = 0; i < loops.size(); ++i) {
            PutLE32(&d[36 + 24 * i], uint32_t(i));
            PutLE32(&d[36 + 24 * i + 8], loops[i].first);
            PutLE32(&d[36 + 24 * i + 12], loops[i].second);
        }
        return Chunk("smpl", d);
    }
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        body.insert(body.end(), b, b + n);
    }
    void U32(uint32_t v) {
        uint8_t b[4];
        PutLE32(b, v);
        Bytes(b, 4);
    }
    std::vector<uint8_t> File() const {
        std::vector<uint8_t> f = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
        // The size leaves out the 8 bytes before "WAVE": 40 bytes of samples after a format chunk
        // give a body of 72, a size of 76 and a file of 84.
        PutLE32(&f[4], uint32_t(body.size() + 4));
        f.insert(f.end(), body.begin(), body.end());
        return f;
    }
    void Save(const std::string& name) const {
        const auto f = File();
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
    }
};

inline std::vector<uint8_t> ReadFileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    // A file that cannot be opened gives an empty vector, not an error.
    return {std::istreambuf_iterator<char>(in), {}};
}

inline WAVEFORMATEX WaveFmt(int tag, int channels, int rate, int bits) {
    WAVEFORMATEX f{};
    MakeWaveFormatTag(tag, channels, rate, bits, f);
    return f;
}

inline std::vector<uint8_t> Text(const std::string& s) {
    return {s.begin(), s.end()};
}

inline std::string Scratch(const std::string& name) {
    return (sw::test::ScratchDir() / name).string();
}

inline void Save(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Bytes that differ from their neighbours, so that a moved or lost byte shows.
inline std::vector<uint8_t> Ramp(size_t n) {
    std::vector<uint8_t> v(n);
    // As 13 is odd, the values repeat only after 256 bytes.
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(i * 13 + 1);
    return v;
}
