/*
 * Converts the encoder settings records to and from their packed file form. The writer splits each
 * number into bytes, low byte first, and the reader rebuilds it with shifts, so the result does
 * not depend on the machine's byte order or on struct padding. Each record's Write and Read must
 * name the same fields in the same order, because nothing in the bytes marks where a field begins.
 */
#include "audiofile/encoder_configs.h"

#include <cstring>

void TRecordWriter::U16(uint16_t v) {
    U8(uint8_t(v));
    U8(uint8_t(v >> 8));
}

void TRecordWriter::U32(uint32_t v) {
    U16(uint16_t(v));
    U16(uint16_t(v >> 16));
}

void TRecordWriter::U64(uint64_t v) {
    U32(uint32_t(v));
    U32(uint32_t(v >> 32));
}

void TRecordWriter::F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

// On a short read the position jumps to the end, so that every later field fails as well. Without
// this, a U32 that finds 3 bytes would fail and the next U8 would take one of them as its own
// value. Comparing with the bytes left avoids an overflow in pos_ + n.
bool TRecordReader::Take(size_t n, const uint8_t*& at) {
    if (size_ - pos_ < n) {
        pos_ = size_;
        return false;
    }
    at = data_ + pos_;
    pos_ += n;
    return true;
}

void TRecordReader::U8(uint8_t& v) {
    const uint8_t* p;
    if (Take(1, p))
        v = p[0];
}

void TRecordReader::U16(uint16_t& v) {
    const uint8_t* p;
    if (Take(2, p))
        v = uint16_t(p[0] | p[1] << 8);
}

void TRecordReader::U32(uint32_t& v) {
    const uint8_t* p;
    // Each byte is widened before its shift, as a top byte of 128 or more would not fit a signed
    // int.
    if (Take(4, p))
        v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Seeding u with the old value makes a failed read write that same value back.
void TRecordReader::I32(int32_t& v) {
    uint32_t u = uint32_t(v);
    U32(u);
    v = int32_t(u);
}

// The value changes only when all 8 bytes are there. With 6 left, the low half is read, the high
// half fails and moves the position to before + 6, so v is kept.
void TRecordReader::U64(uint64_t& v) {
    uint32_t low = uint32_t(v), high = uint32_t(v >> 32);
    const size_t before = pos_;
    U32(low);
    if (pos_ == before + 4)
        U32(high);
    if (pos_ == before + 8)
        v = uint64_t(high) << 32 | low;
}

void TRecordReader::F32(float& v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
    std::memcpy(&v, &bits, 4);
}

// All or nothing: an array that is only partly there keeps all its old bytes.
void TRecordReader::Bytes(uint8_t* p, size_t n) {
    const uint8_t* at;
    if (Take(n, at))
        std::memcpy(p, at, n);
}

void TBladeConfig::Write(TRecordWriter& w) const {
    w.U32(Kind);
    w.U32(SampleRate);
    w.U8(Mode);
    w.U16(BitRate);
    for (uint8_t flag : {Private, CRC, Rights, Original})
        w.U8(flag);
}

void TBladeConfig::Read(TRecordReader& r) {
    r.U32(Kind);
    r.U32(SampleRate);
    r.U8(Mode);
    r.U16(BitRate);
    for (uint8_t* flag : {&Private, &CRC, &Rights, &Original})
        r.U8(*flag);
}

namespace {

// The 32-bit fields of the LAME record between its kind and its quality, in file order.
template <class Config> auto LameWords(Config& c) {
    // Being a template, the list serves the const record in Write and the mutable one in Read, so
    // the two cannot drift apart. Its 22 words give 4 + 88 + 2 + 237 = 331 bytes in all.
    return std::array{&c.StructVersion,  &c.StructSize, &c.SampleRate, &c.ResampleRate, &c.Mode,
                      &c.BitRate,        &c.MaxBitRate, &c.Preset,     &c.MpegVersion,  &c.PsyModel,
                      &c.Emphasis,       &c.Private,    &c.CRC,        &c.Rights,       &c.Original,
                      &c.WriteVBRHeader, &c.EnableVBR,  &c.VBRQuality, &c.ABRBitRate,   &c.VBRMethod,
                      &c.NoReservoir,    &c.StrictISO};
}

} // namespace

void TLameConfig::Write(TRecordWriter& w) const {
    w.U32(Kind);
    for (const uint32_t* field : LameWords(*this))
        w.U32(*field);
    w.U16(Quality);
    w.Bytes(Reserved.data(), Reserved.size());
}

void TLameConfig::Read(TRecordReader& r) {
    r.U32(Kind);
    for (uint32_t* field : LameWords(*this))
        r.U32(*field);
    r.U16(Quality);
    r.Bytes(Reserved.data(), Reserved.size());
}

void TVorbisConfig::Write(TRecordWriter& w) const {
    for (uint32_t field : {Field1, Field2, Field3, Channels, SampleRate})
        w.U32(field);
    w.Bytes(Spare.data(), Spare.size());
    w.F32(Quality);
    w.Bytes(Unused.data(), Unused.size());
}

void TVorbisConfig::Read(TRecordReader& r) {
    for (uint32_t* field : {&Field1, &Field2, &Field3, &Channels, &SampleRate})
        r.U32(*field);
    r.Bytes(Spare.data(), Spare.size());
    r.F32(Quality);
    r.Bytes(Unused.data(), Unused.size());
}

void TSndInfoRecord::Write(TRecordWriter& w) const {
    w.U64(uint64_t(Frames));
    for (int32_t field : {SampleRate, Channels, Format, Sections, Seekable})
        w.U32(uint32_t(field));
    w.U32(Spare);
}

void TSndInfoRecord::Read(TRecordReader& r) {
    uint64_t frames = uint64_t(Frames);
    r.U64(frames);
    Frames = int64_t(frames);
    for (int32_t* field : {&SampleRate, &Channels, &Format, &Sections, &Seekable})
        r.I32(*field);
    r.U32(Spare);
}
