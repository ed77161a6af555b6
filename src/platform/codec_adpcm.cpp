/*
 * Encodes and decodes ADPCM blocks that open with a coefficient index, a step and two plain
 * samples per channel, followed by 4-bit codes. AdpcmChannel predicts each sample from the two
 * before it; its Compress runs Expand, so encoder and decoder stay in step. The driver checks a
 * format or builds one from PCM, and makes the coder from the frame count and coefficient pairs in
 * the extra bytes. Each block sets its own start state, so no prediction passes from one block to
 * the next.
 */
#include "platform/codec_driver.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Step factors in 1/256, indexed by the raw nibble: small codes shrink the step and large ones
// grow it. Nibble 7 turns a step of 100 into 614 * 100 / 256 = 239.
constexpr int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                 768, 614, 512, 409, 307, 230, 230, 230};
// Weights in 1/256 for the last and the second last sample: {512, -256} continues a straight line,
// {256, 0} repeats the last sample.
constexpr int kStandardCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                             {240, 0}, {460, -208}, {392, -232}};
// Per channel: one byte of coefficient index, two of step and two for each of the two start
// samples.
constexpr int kHeaderBytes = 7;

using Coefficients = std::vector<std::array<int, 2>>;

// The step never falls below 16. A block of a damaged or hostile file can make it grow by three
// times a nibble without end; no encoder's block comes near this bound, which keeps the next
// adaptation within an int.
constexpr int64_t kMinDelta = 16;
// 2147483647 / 768 gives 2796202, where 768 is the largest factor in kAdaptation.
constexpr int64_t kMaxDelta = std::numeric_limits<int>::max() / 768;

// Sample1 is the newer sample. Encode fills the fields by position, so their order must not
// change.
struct AdpcmChannel {
    int Coef1 = 256, Coef2 = 0;
    int Delta = 16;
    int Sample1 = 0, Sample2 = 0;

    // Products of 16-bit samples and coefficients may pass an int: the sums are kept in 64 bits
    // and the sample is clamped to 16 bits.
    int Expand(int nibble) {
        const int64_t predicted = (int64_t(Sample1) * Coef1 + int64_t(Sample2) * Coef2) >> 8;
        // Reads the nibble as a signed number: 13 becomes 13 - 16 = -3.
        const int signedNibble = nibble - ((nibble & 8) << 1);
        const auto sample =
            int(std::clamp<int64_t>(predicted + int64_t(signedNibble) * Delta, -32768, 32767));
        Sample2 = Sample1;
        Sample1 = sample;
        // The step changes only after the sample has used it. The clamp also lifts a step that a
        // block header gave as zero or negative.
        Delta = int(std::clamp<int64_t>((kAdaptation[nibble] * int64_t(Delta)) >> 8, kMinDelta, kMaxDelta));
        return sample;
    }

    // With weights {256, 0}, a last sample of 100 and a step of 16, the sample 150 has an error of
    // 50 and gives (50 + 8) / 16 = 3.
    int Compress(int sample) {
        const int64_t predicted = (int64_t(Sample1) * Coef1 + int64_t(Sample2) * Coef2) >> 8;
        const int64_t error = sample - predicted;
        // Rounded to the nearest step, within the signed nibble's range.
        const int64_t steps = error >= 0 ? (error + Delta / 2) / Delta : -((-error + Delta / 2) / Delta);
        const auto nibble = int(std::clamp<int64_t>(steps, -8, 7));
        // Moves the state on with the decoded value, 148 in that example, and not with the true
        // sample. Errors therefore do not pile up, and Encode can read the decoded value from
        // Sample1.
        Expand(nibble & 0x0F);
        return nibble & 0x0F;
    }
};

// The header itself supplies two frames: a mono block of 256 bytes holds 2 + 249 * 2 = 500.
size_t AdpcmFramesIn(size_t bytes, uint16_t channels) {
    const size_t header = size_t(kHeaderBytes) * channels;
    return bytes < header ? 0 : 2 + (bytes - header) * 2 / channels;
}

// Inverse of AdpcmFramesIn, with an odd last nibble taking a whole byte: 5 mono frames need 7 + 2
// = 9 bytes. Frames must be at least 2, or the subtraction wraps.
size_t BlockBytes(size_t frames, uint16_t channels) {
    return size_t(kHeaderBytes) * channels + ((frames - 2) * channels + 1) / 2;
}

class AdpcmCoder : public BlockCoder {
public:
    AdpcmCoder(bool decode, uint16_t channels, uint16_t blockAlign, size_t frames, Coefficients coefficients)
        : decode_(decode), channels_(channels), blockAlign_(blockAlign), frames_(frames),
          coefficients_(std::move(coefficients)), state_(channels) {}
    size_t SourceBlock() const override { return decode_ ? blockAlign_ : frames_ * channels_ * 2; }
    size_t DestBlock() const override { return decode_ ? frames_ * channels_ * 2 : blockAlign_; }
    size_t Convert(const uint8_t* source, size_t bytes, uint8_t* dest) override {
        return decode_ ? Decode(source, bytes, dest) : Encode(source, bytes, dest);
    }

private:
    size_t Decode(const uint8_t* source, size_t bytes, uint8_t* dest) {
        // A shortened last block gives only the frames its bytes cover.
        const size_t frames = std::min(frames_, AdpcmFramesIn(bytes, channels_));
        if (frames < 2)
            return 0;
        const size_t n = channels_;
        for (size_t c = 0; c < n; ++c) {
            AdpcmChannel& s = state_[c];
            // An index beyond the table falls back to the first pair.
            const size_t predictor = source[c] < coefficients_.size() ? source[c] : 0;
            s.Coef1 = coefficients_[predictor][0];
            s.Coef2 = coefficients_[predictor][1];
            // The header is grouped by field, not by channel: in stereo the indexes take bytes 0
            // and 1, the steps 2 to 5, the newer samples 6 to 9 and the older ones 10 to 13.
            s.Delta = GetSample(source + n + 2 * c);
            s.Sample1 = GetSample(source + 3 * n + 2 * c);
            s.Sample2 = GetSample(source + 5 * n + 2 * c);
            // The older sample is played first.
            PutSample(dest + 2 * c, s.Sample2);
            PutSample(dest + 2 * n + 2 * c, s.Sample1);
        }
        // Nibbles follow frame by frame, channel by channel, high nibble first.
        const uint8_t* data = source + kHeaderBytes * n;
        for (size_t k = 0; k < (frames - 2) * n; ++k) {
            const uint8_t byte = data[k / 2];
            const int nibble = (k % 2) ? byte & 0x0F : byte >> 4;
            PutSample(dest + (2 * n + k) * 2, state_[k % n].Expand(nibble));
        }
        return frames * n * 2;
    }

    // Each channel takes the coefficient pair that encodes the block with the least error.
    size_t Encode(const uint8_t* source, size_t bytes, uint8_t* dest) {
        const size_t n = channels_;
        const size_t frames = std::min(frames_, bytes / (2 * n));
        if (frames == 0)
            return 0;
        std::vector<int> samples(frames_ * n);
        // A short source is filled up by repeating its last frame, channel by channel: with 3
        // stereo frames, index 9 reads min(9, 4 + 1) = 5.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = GetSample(source + 2 * std::min(i, frames * n - n + i % n));
        // The nibbles are ORed in below, so the block must start at zero.
        std::memset(dest, 0, blockAlign_);
        std::vector<int> nibbles(samples.size());
        for (size_t c = 0; c < n; ++c) {
            const int first = samples[c], second = samples[n + c];
            // The start step is a quarter of the mean change over up to 16 frames, and at least
            // 16. Changes of 400 each add up to 6400 and give 100.
            int initialDelta = 0;
            for (size_t i = 2; i < std::min<size_t>(frames_, 18); ++i)
                initialDelta += std::abs(samples[i * n + c] - samples[(i - 1) * n + c]);
            initialDelta = std::max(16, initialDelta / 16 / 4);
            int64_t bestError = std::numeric_limits<int64_t>::max();
            size_t best = 0;
            for (size_t p = 0; p < coefficients_.size() && p < 7; ++p) {
                AdpcmChannel s{coefficients_[p][0], coefficients_[p][1], initialDelta, second, first};
                int64_t error = 0;
                for (size_t i = 2; i < frames_; ++i) {
                    const int target = samples[i * n + c];
                    s.Compress(target);
                    error += int64_t(target - s.Sample1) * (target - s.Sample1);
                }
                // A tie keeps the lowest index, so silence takes pair 0.
                if (error < bestError) {
                    bestError = error;
                    best = p;
                }
            }
            // The trials keep no nibbles, so the winning pair runs once more from the same start
            // state.
            AdpcmChannel s{coefficients_[best][0], coefficients_[best][1], initialDelta, second, first};
            dest[c] = uint8_t(best);
            PutSample(dest + n + 2 * c, initialDelta);
            PutSample(dest + 3 * n + 2 * c, second);
            PutSample(dest + 5 * n + 2 * c, first);
            for (size_t i = 2; i < frames_; ++i)
                nibbles[i * n + c] = s.Compress(samples[i * n + c]);
        }
        uint8_t* data = dest + kHeaderBytes * n;
        // Same order as in Decode: even positions fill the high half of a byte, odd ones the low
        // half.
        for (size_t k = 0; k < (frames_ - 2) * n; ++k)
            data[k / 2] |= uint8_t((k % 2) ? nibbles[2 * n + k] : nibbles[2 * n + k] << 4);
        // The block is full size even for a short source, so decoding it also returns the repeated
        // frames.
        return blockAlign_;
    }

    bool decode_;
    uint16_t channels_, blockAlign_;
    size_t frames_;
    Coefficients coefficients_;
    std::vector<AdpcmChannel> state_;
};

// The frames per block and coefficient sets a format's extra bytes give.
bool ReadExtra(const CodecFormat& f, size_t& frames, Coefficients& coefficients) {
    if (f.Extra.size() < 4)
        return false;
    frames = size_t(f.Extra[0] | f.Extra[1] << 8);
    const size_t count = size_t(f.Extra[2] | f.Extra[3] << 8);
    // The block header stores the index in one byte, hence at most 256 pairs. Each takes four
    // bytes, so seven pairs need 4 + 28 = 32.
    if (count < 1 || count > 256 || f.Extra.size() < 4 + 4 * count)
        return false;
    coefficients.clear();
    for (size_t i = 0; i < count; ++i)
        coefficients.push_back({GetSample(&f.Extra[4 + 4 * i]), GetSample(&f.Extra[6 + 4 * i])});
    return true;
}

class AdpcmDriverImpl : public CodecDriver {
public:
    uint16_t Tag() const override { return kTagAdpcm; }
    const char* Name() const override { return "ADPCM"; }
    bool Valid(const CodecFormat& f) const override {
        size_t frames;
        Coefficients coefficients;
        // The order matters: ReadExtra sets frames, and frames >= 2 must hold before BlockBytes
        // subtracts. The last test keeps the encoder's nibbles within the block.
        return f.Tag == kTagAdpcm && f.Channels >= 1 && f.Rate >= 1 && f.Bits == 4 &&
               f.BlockAlign > kHeaderBytes * f.Channels && ReadExtra(f, frames, coefficients) &&
               frames >= 2 && BlockBytes(frames, f.Channels) <= f.BlockAlign;
    }
    bool Encoded(const CodecFormat& pcm, CodecFormat& coded) const override {
        const uint16_t blockAlign = AdpcmBlockAlign(pcm.Rate, pcm.Channels);
        const size_t frames = AdpcmFramesIn(blockAlign, pcm.Channels);
        std::vector<uint8_t> extra = {uint8_t(frames), uint8_t(frames >> 8), 7, 0};
        for (const auto& pair : kStandardCoefficients)
            for (int v : pair) {
                extra.push_back(uint8_t(v));
                extra.push_back(uint8_t(unsigned(v) >> 8));
            }
        // Average bytes follow from whole blocks: 256 bytes for 500 frames at 8000 Hz give 4096.
        // The product is taken in 64 bits so that high rates do not overflow.
        coded = {
            kTagAdpcm, pcm.Channels, pcm.Rate, uint32_t(uint64_t(pcm.Rate) * blockAlign / frames), blockAlign,
            4,         extra};
        return true;
    }
    std::unique_ptr<BlockCoder> Decoder(const CodecFormat& f) const override { return Make(true, f); }
    std::unique_ptr<BlockCoder> Encoder(const CodecFormat& f) const override { return Make(false, f); }

private:
    // Expects a format that passed Valid, because the result of ReadExtra is not looked at here.
    static std::unique_ptr<BlockCoder> Make(bool decode, const CodecFormat& f) {
        size_t frames = 0;
        Coefficients coefficients;
        ReadExtra(f, frames, coefficients);
        return std::make_unique<AdpcmCoder>(decode, f.Channels, f.BlockAlign, frames,
                                            std::move(coefficients));
    }
};

} // namespace

// The driver holds no state, so one shared instance serves all streams, and its address stays good
// for the driver list.
const CodecDriver& AdpcmDriver() {
    static const AdpcmDriverImpl driver;
    return driver;
}
