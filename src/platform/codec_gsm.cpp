/*
 * Converts mono 16-bit PCM to and from GSM 6.10 blocks through libgsm. The driver describes the
 * format and makes coders; each coder owns one libgsm state, which carries the history of the
 * speech and the place within a pair of frames. Blocks of a stream must therefore go through one
 * coder in order, with Reset before an unrelated stream.
 */
#include "platform/codec_driver.h"

#include <gsm/gsm.h>

#include <cstring>

namespace {

// A block of the WAV form of GSM 6.10 holds two frames of 160 samples in 65 bytes: the first
// frame takes 32 and a half bytes, the second the rest.
constexpr size_t kBlockBytes = 65;
constexpr size_t kBlockFrames = 320;
constexpr size_t kFirstHalf = 33;
constexpr size_t kSecondHalfEncoded = 32;

class GsmCoder : public BlockCoder {
public:
    explicit GsmCoder(bool decode) : decode_(decode) { Reset(); }
    ~GsmCoder() override {
        if (gsm_)
            gsm_destroy(gsm_);
    }
    size_t SourceBlock() const override { return decode_ ? kBlockBytes : kBlockFrames * 2; }
    size_t DestBlock() const override { return decode_ ? kBlockFrames * 2 : kBlockBytes; }

    size_t Convert(const uint8_t* source, size_t bytes, uint8_t* dest) override {
        if (!gsm_)
            return 0;
        gsm_signal samples[kBlockFrames];
        if (decode_) {
            // A cut last block holds no whole pair of frames and gives nothing.
            if (bytes < kBlockBytes)
                return 0;
            gsm_byte frame[kBlockBytes];
            std::memcpy(frame, source, kBlockBytes);
            // The two calls must stay in this order: the first reads 33 bytes and keeps the spare
            // half byte in the state for the second, which reads the other 32.
            if (gsm_decode(gsm_, frame, samples) < 0 ||
                gsm_decode(gsm_, frame + kFirstHalf, samples + 160) < 0)
                std::memset(samples, 0, sizeof samples);
            for (size_t i = 0; i < kBlockFrames; ++i)
                PutSample(dest + 2 * i, samples[i]);
            return kBlockFrames * 2;
        }
        const size_t frames = std::min(bytes / 2, kBlockFrames);
        if (frames == 0)
            return 0;
        // Fills a short block with silence, as a block is written whole: 200 samples leave 120
        // zeros at the end of the second frame.
        for (size_t i = 0; i < kBlockFrames; ++i)
            samples[i] = i < frames ? GetSample(source + 2 * i) : 0;
        gsm_byte frame[kBlockBytes] = {};
        gsm_encode(gsm_, samples, frame);
        // The split differs from decoding: the first call writes 32 bytes and holds its last four
        // bits back, and the second puts them at the head of its 33.
        gsm_encode(gsm_, samples + 160, frame + kSecondHalfEncoded);
        std::memcpy(dest, frame, kBlockBytes);
        return kBlockBytes;
    }

    void Reset() override {
        if (gsm_)
            gsm_destroy(gsm_);
        // A new state starts without the WAV option, so it is set again each time. When creation
        // fails the pointer is null and Convert returns 0.
        gsm_ = gsm_create();
        if (gsm_) {
            int wav49 = 1;
            gsm_option(gsm_, GSM_OPT_WAV49, &wav49);
        }
    }

private:
    bool decode_;
    gsm gsm_ = nullptr;
};

class GsmDriver : public CodecDriver {
public:
    uint16_t Tag() const override { return kTagGsm610; }
    const char* Name() const override { return "GSM 6.10"; }
    bool Valid(const CodecFormat& f) const override {
        return f.Tag == kTagGsm610 && f.Channels == 1 && f.Rate >= 1 && f.BlockAlign == kBlockBytes;
    }
    bool Encoded(const CodecFormat& pcm, CodecFormat& coded) const override {
        if (pcm.Channels != 1)
            return false;
        // At 8000 Hz this gives 8000 * 65 / 320 = 1625 bytes a second. The bits per sample are 0
        // because 1.625 is not a whole number; the extra bytes hold 320, low byte first.
        coded = {kTagGsm610,
                 1,
                 pcm.Rate,
                 uint32_t(uint64_t(pcm.Rate) * kBlockBytes / kBlockFrames),
                 uint16_t(kBlockBytes),
                 0,
                 {uint8_t(kBlockFrames), uint8_t(kBlockFrames >> 8)}};
        return true;
    }
    std::unique_ptr<BlockCoder> Decoder(const CodecFormat&) const override {
        return std::make_unique<GsmCoder>(true);
    }
    std::unique_ptr<BlockCoder> Encoder(const CodecFormat&) const override {
        return std::make_unique<GsmCoder>(false);
    }
};

} // namespace

const CodecDriver& Gsm610Driver() {
    static const GsmDriver driver;
    return driver;
}
