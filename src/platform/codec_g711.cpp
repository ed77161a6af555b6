/*
 * Converts between 16-bit PCM and the two G.711 byte codes, A-law and mu-law. One driver class and
 * one coder class serve both laws, told apart by a flag fixed at construction; the coder picks its
 * sample function by that flag and its direction. Nothing is carried from block to block, so the
 * inherited Reset has nothing to clear.
 */
#include "platform/codec_driver.h"

namespace {

// The stored byte is inverted. The bias 0x84 goes on before the shift and comes off after it, so
// 0xFF gives 0 and 0x00 gives 132 - (252 << 7) = -32124.
int MuLawToLinear(uint8_t u) {
    u = uint8_t(~u);
    int t = ((u & 0x0F) << 3) + 0x84;
    t <<= (u & 0x70) >> 4;
    return (u & 0x80) ? 0x84 - t : t - 0x84;
}

// Segment 0 adds half a step and so has no zero: 0xD5 becomes 0x80 and decodes to 8, 0x55 to -8.
int ALawToLinear(uint8_t a) {
    a ^= 0x55;
    int t = (a & 0x0F) << 4;
    const int segment = (a & 0x70) >> 4;
    if (segment == 0)
        t += 8;
    else
        t = (t + 0x108) << (segment - 1);
    return (a & 0x80) ? t : -t;
}

int Segment(int value, const int (&ends)[8]) {
    for (int i = 0; i < 8; ++i)
        if (value <= ends[i])
            return i;
    return 8;
}

// For example, 1000 >> 3 is 125, in segment 2, with low bits 15: 0x2F ^ 0xD5 = 0xFA, which decodes
// to 1008.
uint8_t LinearToALaw(int sample) {
    static const int kEnds[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
    int value = sample >> 3;
    int mask = 0xD5;
    if (value < 0) {
        mask = 0x55;
        // Maps -1 to 0 and -4096 to 4095, so the lowest sample still fits the last segment.
        value = -value - 1;
    }
    const int segment = Segment(value, kEnds);
    if (segment >= 8)
        return uint8_t(0x7F ^ mask);
    int a = segment << 4;
    // Segments 0 and 1 have the same step width, hence the same shift.
    a |= segment < 2 ? (value >> 1) & 0x0F : (value >> segment) & 0x0F;
    return uint8_t(a ^ mask);
}

uint8_t LinearToMuLaw(int sample) {
    static const int kEnds[8] = {0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};
    constexpr int kClip = 8159;
    int value = sample >> 2;
    int mask = 0xFF;
    if (value < 0) {
        value = -value;
        mask = 0x7F;
    }
    if (value > kClip)
        value = kClip;
    // The decoder's bias in units of four, 33. For example, 1000 gives 250 + 33 = 283, segment 3,
    // low bits 1: 0x31 ^ 0xFF = 0xCE, which decodes to 988.
    value += 0x84 >> 2;
    const int segment = Segment(value, kEnds);
    if (segment >= 8)
        return uint8_t(0x7F ^ mask);
    return uint8_t(((segment << 4) | ((value >> (segment + 1)) & 0x0F)) ^ mask);
}

// One block is one frame: a byte per channel against two.
class G711Coder : public BlockCoder {
public:
    G711Coder(bool aLaw, bool decode, uint16_t channels)
        : aLaw_(aLaw), decode_(decode), channels_(channels) {}
    size_t SourceBlock() const override { return decode_ ? channels_ : channels_ * 2u; }
    size_t DestBlock() const override { return decode_ ? channels_ * 2u : channels_; }
    size_t Convert(const uint8_t* source, size_t bytes, uint8_t* dest) override {
        if (bytes < SourceBlock())
            return 0;
        for (size_t c = 0; c < channels_; ++c) {
            if (decode_)
                PutSample(dest + 2 * c, aLaw_ ? ALawToLinear(source[c]) : MuLawToLinear(source[c]));
            else
                dest[c] = aLaw_ ? LinearToALaw(GetSample(source + 2 * c))
                                : LinearToMuLaw(GetSample(source + 2 * c));
        }
        return DestBlock();
    }

private:
    bool aLaw_, decode_;
    uint16_t channels_;
};

class G711Driver : public CodecDriver {
public:
    explicit G711Driver(bool aLaw) : aLaw_(aLaw) {}
    uint16_t Tag() const override { return aLaw_ ? kTagALaw : kTagMuLaw; }
    const char* Name() const override { return aLaw_ ? "A-Law" : "u-Law"; }
    bool Valid(const CodecFormat& f) const override {
        return f.Tag == Tag() && f.Channels >= 1 && f.Rate >= 1 && f.Bits == 8 && f.BlockAlign == f.Channels;
    }
    bool Encoded(const CodecFormat& pcm, CodecFormat& coded) const override {
        coded = {Tag(), pcm.Channels, pcm.Rate, pcm.Rate * pcm.Channels, pcm.Channels, 8, {}};
        return true;
    }
    std::unique_ptr<BlockCoder> Decoder(const CodecFormat& f) const override {
        return std::make_unique<G711Coder>(aLaw_, true, f.Channels);
    }
    std::unique_ptr<BlockCoder> Encoder(const CodecFormat& f) const override {
        return std::make_unique<G711Coder>(aLaw_, false, f.Channels);
    }

private:
    bool aLaw_;
};

} // namespace

const CodecDriver& ALawDriver() {
    static const G711Driver driver(true);
    return driver;
}

const CodecDriver& MuLawDriver() {
    static const G711Driver driver(false);
    return driver;
}
