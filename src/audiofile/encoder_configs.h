#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The settings records of the encoders, kept side by side in the export presets. In files they
// are little-endian and byte-packed; Write appends a record field by field and Read takes it back
// from the bytes that are there (fields past the end keep their values).

class TRecordWriter {
public:
    explicit TRecordWriter(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    void U8(uint8_t v) { bytes_.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void U64(uint64_t v);
    void F32(float v);
    void Bytes(const uint8_t* p, size_t n) { bytes_.insert(bytes_.end(), p, p + n); }

private:
    std::vector<uint8_t>& bytes_;
};

class TRecordReader {
public:
    TRecordReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    void U8(uint8_t& v);
    void U16(uint16_t& v);
    void U32(uint32_t& v);
    void I32(int32_t& v);
    void U64(uint64_t& v);
    void F32(float& v);
    void Bytes(uint8_t* p, size_t n);

private:
    bool Take(size_t n, const uint8_t*& at);
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// The BladeEnc-style MP3 settings, 15 bytes.
struct TBladeConfig {
    static constexpr size_t kSize = 15;
    uint32_t Kind = 0; // 0 MP3
    uint32_t SampleRate = 44100;
    uint8_t Mode = 0; // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    uint16_t BitRate = 128;
    uint8_t Private = 0, CRC = 0, Rights = 0, Original = 0;
    void Write(TRecordWriter& w) const;
    void Read(TRecordReader& r);
};

// The LAME MP3 settings, 331 bytes.
struct TLameConfig {
    static constexpr size_t kSize = 331;
    static constexpr uint32_t kKindLame = 256;
    uint32_t Kind = kKindLame;
    uint32_t StructVersion = 1;
    uint32_t StructSize = 327;
    uint32_t SampleRate = 44100;
    uint32_t ResampleRate = 0;
    uint32_t Mode = 0;
    uint32_t BitRate = 128;
    uint32_t MaxBitRate = 320;
    uint32_t Preset = 0;
    uint32_t MpegVersion = 1;
    uint32_t PsyModel = 0, Emphasis = 0;
    uint32_t Private = 0, CRC = 0, Rights = 0, Original = 0;
    uint32_t WriteVBRHeader = 0, EnableVBR = 0;
    uint32_t VBRQuality = 2;
    uint32_t ABRBitRate = 0, VBRMethod = 0, NoReservoir = 0, StrictISO = 0;
    uint16_t Quality = 0;
    std::array<uint8_t, 237> Reserved{};
    void Write(TRecordWriter& w) const;
    void Read(TRecordReader& r);
};

// The Ogg Vorbis settings, 260 bytes.
struct TVorbisConfig {
    static constexpr size_t kSize = 260;
    uint32_t Field1 = 0, Field2 = 0;
    uint32_t Field3 = 4; // 260 in a record matched to an Ogg file
    uint32_t Channels = 2;
    uint32_t SampleRate = 44100;
    std::array<uint8_t, 16> Spare{};
    float Quality = 0.4f;
    std::array<uint8_t, 220> Unused{};
    void Write(TRecordWriter& w) const;
    void Read(TRecordReader& r);
};

// The libsndfile format record as the export keeps it: SF_INFO's fields and 4 spare bytes, 32 bytes.
struct TSndInfoRecord {
    static constexpr size_t kSize = 32;
    int64_t Frames = 0;
    int32_t SampleRate = 44100, Channels = 2, Format = 0x10002, Sections = 0, Seekable = 0;
    uint32_t Spare = 0;
    void Write(TRecordWriter& w) const;
    void Read(TRecordReader& r);
};
