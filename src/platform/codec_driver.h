#pragma once

#include <memory>
#include <vector>

#include "platform/audio_codec.h"

// One direction of one codec: converts whole blocks of its source into blocks of its destination.
class BlockCoder {
public:
    virtual ~BlockCoder() = default;
    virtual size_t SourceBlock() const = 0;
    virtual size_t DestBlock() const = 0;
    // Converts one block of Bytes source bytes (fewer than SourceBlock only for the last block of a
    // stream, which converts as far as its bytes reach); answers the destination bytes written.
    virtual size_t Convert(const uint8_t* Source, size_t Bytes, uint8_t* Dest) = 0;
    // Forgets what the coder carries from one block to the next.
    virtual void Reset() {}
};

// A codec of the layer: knows its formats and makes coders to and from 16-bit PCM.
class CodecDriver {
public:
    virtual ~CodecDriver() = default;
    virtual uint16_t Tag() const = 0;
    virtual const char* Name() const = 0;
    virtual bool Valid(const CodecFormat& Format) const = 0;
    // The coded format for PCM of the given channels and rate; false when the codec cannot take it.
    virtual bool Encoded(const CodecFormat& Pcm, CodecFormat& Coded) const = 0;
    virtual std::unique_ptr<BlockCoder> Decoder(const CodecFormat& Coded) const = 0;
    virtual std::unique_ptr<BlockCoder> Encoder(const CodecFormat& Coded) const = 0;
};

const CodecDriver& ALawDriver();
const CodecDriver& MuLawDriver();
const CodecDriver& ImaAdpcmDriver();
const CodecDriver& AdpcmDriver();
const CodecDriver& Gsm610Driver();

// 16-bit little-endian sample access.
inline int16_t GetSample(const uint8_t* p) {
    return int16_t(uint16_t(p[0] | p[1] << 8));
}
inline void PutSample(uint8_t* p, int v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(unsigned(v) >> 8);
}
inline int ClampSample(int v) {
    return v < -32768 ? -32768 : v > 32767 ? 32767 : v;
}
// The block size of the ADPCM formats the layer makes for a rate: 256 bytes per channel up to
// 11025 Hz, 512 up to 22050 Hz, 1024 above.
inline uint16_t AdpcmBlockAlign(uint32_t rate, uint16_t channels) {
    return uint16_t((rate <= 11025 ? 256 : rate <= 22050 ? 512 : 1024) * channels);
}
