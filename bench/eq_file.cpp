// eq_file INPUT OUTPUT: runs the three-band equaliser (mid band +6 dB at 1 kHz, Q 0.7) over every
// channel of a 16-bit PCM WAV file, one millisecond at a time, and writes a 16-bit PCM WAV.
#include "dsp/signal_constants.h"
#include "dsp/three_band_eq.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Filters a 16-bit PCM WAV file into a new one of the same rate and channel count, holding only
// about a second of audio in memory. The header reader fills the info and leaves the input stream
// at the first sample; the header writer and the sample loop both work from that info, so the
// header has to be read first. The loop splits each read into one-millisecond blocks, takes each
// channel out of the interleaved samples as doubles, runs it through that channel's equaliser and
// puts the rounded result back in the same place.
struct TWavInfo {
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint64_t dataBytes = 0;
};

// Each byte goes through uint8_t because a plain char may be signed, and 0xAC would then spread
// ones over the higher bits. The top byte is widened before its shift so that it can't overflow an
// int. The bytes 44 AC 00 00 give 44100.
uint32_t Le32(const char* p) {
    return static_cast<uint8_t>(p[0]) | static_cast<uint8_t>(p[1]) << 8 | static_cast<uint8_t>(p[2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(p[3])) << 24;
}

uint16_t Le16(const char* p) {
    return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | static_cast<uint8_t>(p[1]) << 8);
}

// Reads the chunks up to the data chunk; false with a message for anything but 16-bit PCM.
bool ReadHeader(std::ifstream& in, TWavInfo& info, std::string& error) {
    char head[12];
    if (!in.read(head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    char chunk[8];
    while (in.read(chunk, 8)) {
        const uint32_t size = Le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            std::vector<char> fmt(size);
            if (size < 16 || !in.read(fmt.data(), size)) {
                error = "short format chunk";
                return false;
            }
            const uint16_t tag = Le16(fmt.data());
            info.channels = Le16(fmt.data() + 2);
            info.rate = Le32(fmt.data() + 4);
            // Offset 14 holds the bits per sample. Zero channels are refused here because main
            // divides the data size by the frame size, which is 2 * channels.
            if ((tag != 1 && tag != 0xFFFE) || Le16(fmt.data() + 14) != 16 || info.channels == 0) {
                error = "only 16-bit PCM is handled";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            info.dataBytes = size;
            if (!haveFormat)
                error = "data before the format chunk";
            // Returning without reading further leaves the stream at the first sample, where main
            // goes on reading.
            return haveFormat;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
        if (size & 1)
            in.seekg(1, std::ios::cur);
    }
    error = "no data chunk";
    return false;
}

void Put32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>(v >> (8 * i));
}

void Put16(char* p, uint16_t v) {
    p[0] = static_cast<char>(v);
    p[1] = static_cast<char>(v >> 8);
}

void WriteHeader(std::ofstream& out, const TWavInfo& info) {
    char h[44] = {};
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, static_cast<uint32_t>(36 + info.dataBytes));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);
    Put16(h + 22, info.channels);
    Put32(h + 24, info.rate);
    // Bytes per second: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400.
    Put32(h + 28, info.rate * info.channels * 2);
    Put16(h + 32, static_cast<uint16_t>(info.channels * 2));
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, static_cast<uint32_t>(info.dataBytes));
    out.write(h, 44);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: eq_file INPUT OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    TWavInfo info;
    std::string error;
    if (!in || !ReadHeader(in, info, error)) {
        std::fprintf(stderr, "Cannot read %s: %s\n", argv[1], in ? error.c_str() : "cannot open");
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    if (!out) {
        std::fprintf(stderr, "Cannot write %s\n", argv[2]);
        return 1;
    }
    WriteHeader(out, info);

    CreateSignalConstants();
    TDSPContext context{};
    SetupDSPContext(context, static_cast<int32_t>(info.rate), static_cast<int32_t>(info.rate / 1000));
    const int channels = info.channels;
    std::vector<std::unique_ptr<TDSP3BandEQ>> eqs;
    // Samples of different channels must not pass through the same equaliser object, so each
    // channel gets its own, with equal settings.
    for (int c = 0; c < channels; ++c) {
        eqs.push_back(std::make_unique<TDSP3BandEQ>());
        eqs.back()->SetContext(&context);
        eqs.back()->SetFrequency(1000.0);
        eqs.back()->SetQ(0.7);
        eqs.back()->SetLowGain(0.0);
        eqs.back()->SetHighGain(0.0);
        eqs.back()->SetMidGain(6.0);
    }
    const int ms = context.MsLength;
    constexpr int kBlocksPerRead = 1000;
    const size_t frameBytes = 2u * channels;
    std::vector<char> raw(frameBytes * ms * kBlocksPerRead);
    std::vector<double> buffer(ms);
    uint64_t left = info.dataBytes / frameBytes;
    while (left > 0) {
        const size_t frames =
            static_cast<size_t>(std::min<uint64_t>(left, static_cast<uint64_t>(ms) * kBlocksPerRead));
        if (!in.read(raw.data(), static_cast<std::streamsize>(frames * frameBytes))) {
            std::fprintf(stderr, "Cannot read %s: the data ends early\n", argv[1]);
            return 1;
        }
        auto* samples = reinterpret_cast<int16_t*>(raw.data());
        for (size_t start = 0; start < frames; start += ms) {
            const size_t count = std::min<size_t>(ms, frames - start);
            for (int c = 0; c < channels; ++c) {
                // The last block can be shorter than a millisecond, and ProcessBuffer is given no
                // count. Without the clearing, its tail would still hold the output of the block
                // before.
                std::fill(buffer.begin(), buffer.end(), 0.0);
                for (size_t i = 0; i < count; ++i)
                    buffer[i] = samples[(start + i) * channels + c] * (1.0 / 32768.0);
                eqs[c]->ProcessBuffer(buffer.data());
                for (size_t i = 0; i < count; ++i) {
                    // The boost can push loud samples past the 16-bit range, and casting such a
                    // double to int16_t is undefined. A result of 1.2 becomes 39321.6, rounds to
                    // 39322 and is held at 32767.
                    const double v = std::clamp(std::nearbyint(buffer[i] * 32768.0), -32768.0, 32767.0);
                    samples[(start + i) * channels + c] = static_cast<int16_t>(v);
                }
            }
        }
        out.write(raw.data(), static_cast<std::streamsize>(frames * frameBytes));
        left -= frames;
    }
    FreeSignalConstants();
    // Writes in the loop go unchecked: a failed one leaves the stream in its error state, and the
    // flush brings out errors in what was still buffered, so this one test covers both.
    if (!out.flush()) {
        std::fprintf(stderr, "Cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
