/*
 * Converts between 16-bit PCM and IMA ADPCM, which stores each sample as a four-bit difference
 * from a prediction. Each channel has its own predictor and step index, and encoding runs the
 * decoder's own update after every nibble so that both sides stay in step. A block opens with a
 * header per channel holding its first sample and step index, so a decoder can start at any block.
 * The encoder carries only the step index from one block to the next, and Reset clears it.
 */
#include "platform/codec_driver.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kStepSizes[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Picked by the low three bits of a nibble: small differences shrink the step slowly, large ones
// grow it fast.
constexpr int kIndexSteps[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

struct ImaChannel {
    int Predictor = 0;
    int Index = 0;

    // Adds step, step/2 and step/4 for the set bits and always step/8, each shift rounding down.
    // From predictor 0 and index 0, nibble 7 gives 7 + 3 + 1 + 0 = 11 and moves the index to 8.
    // The clamps keep the sample in 16 bits and the index inside the step table.
    int Expand(int nibble) {
        int step = kStepSizes[Index];
        int difference = 0;
        if (nibble & 4)
            difference += step;
        step >>= 1;
        if (nibble & 2)
            difference += step;
        step >>= 1;
        if (nibble & 1)
            difference += step;
        step >>= 1;
        difference += step;
        Predictor = ClampSample((nibble & 8) ? Predictor - difference : Predictor + difference);
        Index = std::clamp(Index + kIndexSteps[nibble & 7], 0, 88);
        return Predictor;
    }

    // Finds the nibble by successive subtraction. With predictor 0 and step 7, sample 10 takes bit
    // 4 (3 left), then bit 2 (0 left), giving nibble 6.
    int Compress(int sample) {
        int difference = sample - Predictor;
        int nibble = 0;
        if (difference < 0) {
            nibble = 8;
            difference = -difference;
        }
        int step = kStepSizes[Index];
        for (int bit = 4; bit; bit >>= 1) {
            if (difference >= step) {
                nibble |= bit;
                difference -= step;
            }
            step >>= 1;
        }
        // Moves the predictor to what a decoder will hold, not to the true sample; otherwise
        // rounding errors would build up over the block.
        Expand(nibble);
        return nibble;
    }
};

// Frames in a block of the given bytes: the header's sample, then eight per four bytes a channel.
size_t ImaFramesIn(size_t bytes, uint16_t channels) {
    // The header size is also the size of one group of eight frames, and a group cut short is
    // dropped. 256 bytes of mono give 1 + 252 / 4 * 8 = 505 frames.
    const size_t header = 4u * channels;
    return bytes < header ? 0 : 1 + (bytes - header) / header * 8;
}

class ImaCoder : public BlockCoder {
public:
    ImaCoder(bool decode, uint16_t channels, uint16_t blockAlign)
        : decode_(decode), channels_(channels), blockAlign_(blockAlign),
          frames_(ImaFramesIn(blockAlign, channels)), state_(channels) {}
    size_t SourceBlock() const override { return decode_ ? blockAlign_ : frames_ * channels_ * 2; }
    size_t DestBlock() const override { return decode_ ? frames_ * channels_ * 2 : blockAlign_; }

    size_t Convert(const uint8_t* source, size_t bytes, uint8_t* dest) override {
        return decode_ ? Decode(source, bytes, dest) : Encode(source, bytes, dest);
    }
    void Reset() override { std::fill(state_.begin(), state_.end(), ImaChannel{}); }

private:
    size_t Decode(const uint8_t* source, size_t bytes, uint8_t* dest) {
        const size_t frames = std::min(frames_, ImaFramesIn(bytes, channels_));
        if (frames == 0)
            return 0;
        const size_t step = channels_ * 2u;
        for (size_t c = 0; c < channels_; ++c) {
            ImaChannel& s = state_[c];
            s.Predictor = GetSample(source + 4 * c);
            // The header byte can hold up to 255, but the step table ends at 88.
            s.Index = std::min<int>(source[4 * c + 2], 88);
            PutSample(dest + 2 * c, s.Predictor);
            // Each channel's nibbles come in groups of four bytes, low nibble first.
            for (size_t i = 0; i + 1 < frames; ++i) {
                const size_t group = i / 8, within = i % 8;
                // In stereo, channel 1 at i = 10 has group 1 and within 2, so byte 8 + (2 + 1) * 4
                // + 1 = 21, low nibble; the sample goes to frame 11, as frame 0 came from the
                // header.
                const uint8_t byte = source[4u * channels_ + (group * channels_ + c) * 4 + within / 2];
                const int nibble = (within % 2) ? byte >> 4 : byte & 0x0F;
                PutSample(dest + (i + 1) * step + 2 * c, s.Expand(nibble));
            }
        }
        return frames * step;
    }

    size_t Encode(const uint8_t* source, size_t bytes, uint8_t* dest) {
        const size_t step = channels_ * 2u;
        const size_t frames = std::min(frames_, bytes / step);
        if (frames == 0)
            return 0;
        // A short last block is padded with its last frame.
        std::vector<uint8_t> padded;
        // The copies are taken from source before it is pointed at the padded buffer, which must
        // outlive the loops below. With 505 frames to a block, 100 given frames are followed by
        // 405 copies of the last.
        if (frames < frames_) {
            padded.assign(source, source + frames * step);
            for (size_t i = frames; i < frames_; ++i)
                padded.insert(padded.end(), source + (frames - 1) * step, source + frames * step);
            source = padded.data();
        }
        // Nibbles are ORed into place below, so the block has to start as zeros; this also leaves
        // the fourth header byte 0.
        std::memset(dest, 0, blockAlign_);
        for (size_t c = 0; c < channels_; ++c) {
            ImaChannel& s = state_[c];
            // The first sample is stored exactly, so the prediction starts each block without
            // error.
            s.Predictor = GetSample(source + 2 * c);
            PutSample(dest + 4 * c, s.Predictor);
            dest[4 * c + 2] = uint8_t(s.Index);
            for (size_t i = 0; i + 1 < frames_; ++i) {
                const int nibble = s.Compress(GetSample(source + (i + 1) * step + 2 * c));
                const size_t group = i / 8, within = i % 8;
                uint8_t& byte = dest[4u * channels_ + (group * channels_ + c) * 4 + within / 2];
                byte |= uint8_t((within % 2) ? nibble << 4 : nibble);
            }
        }
        return blockAlign_;
    }

    bool decode_;
    uint16_t channels_, blockAlign_;
    size_t frames_;
    std::vector<ImaChannel> state_;
};

class ImaDriver : public CodecDriver {
public:
    uint16_t Tag() const override { return kTagImaAdpcm; }
    const char* Name() const override { return "IMA ADPCM"; }
    bool Valid(const CodecFormat& f) const override {
        const size_t header = 4u * f.Channels;
        // The order of the tests matters: no channels would make the remainder divide by zero, and
        // a block smaller than its header would wrap the subtraction.
        return f.Tag == kTagImaAdpcm && f.Channels >= 1 && f.Rate >= 1 && f.Bits == 4 &&
               f.BlockAlign > header && (f.BlockAlign - header) % header == 0;
    }
    bool Encoded(const CodecFormat& pcm, CodecFormat& coded) const override {
        const uint16_t blockAlign = AdpcmBlockAlign(pcm.Rate, pcm.Channels);
        // For 22050 Hz mono, blocks of 512 bytes hold 1017 frames, which makes 22050 * 512 / 1017
        // = 11100 bytes a second; the count is stored low byte first as 0xF9, 0x03.
        const auto frames = uint16_t(ImaFramesIn(blockAlign, pcm.Channels));
        coded = {kTagImaAdpcm,
                 pcm.Channels,
                 pcm.Rate,
                 uint32_t(uint64_t(pcm.Rate) * blockAlign / frames),
                 blockAlign,
                 4,
                 {uint8_t(frames), uint8_t(frames >> 8)}};
        return true;
    }
    std::unique_ptr<BlockCoder> Decoder(const CodecFormat& f) const override {
        return std::make_unique<ImaCoder>(true, f.Channels, f.BlockAlign);
    }
    std::unique_ptr<BlockCoder> Encoder(const CodecFormat& f) const override {
        return std::make_unique<ImaCoder>(false, f.Channels, f.BlockAlign);
    }
};

} // namespace

const CodecDriver& ImaAdpcmDriver() {
    static const ImaDriver driver;
    return driver;
}
