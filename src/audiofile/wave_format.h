#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

// The audio format description used everywhere in the program. It is also the 18-byte record
// stored in the fmt chunk of a WAV file; the field order and widths follow that layout.
// Records are read from and written to files as they lie in memory.
static_assert(std::endian::native == std::endian::little);

#pragma pack(push, 1)
struct WAVEFORMATEX {
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

inline constexpr uint16_t WAVE_FORMAT_PCM = 1;
inline constexpr uint16_t WAVE_FORMAT_IEEE_FLOAT = 3;
// The highest sample rate a file may have; files with higher rates (or none) are refused.
inline constexpr uint32_t kMaxFileSampleRate = 384000;

// The canonical header that starts every WAV file the program writes; data follow at byte 44.
inline constexpr int kRiffHeaderSize = 44;
using TRiffHeader = std::array<uint8_t, kRiffHeaderSize>;

// The header of a smpl chunk: nine 32-bit fields, little-endian in files.
struct TSamplerHeader {
    uint32_t Manufacturer;
    uint32_t Product;
    uint32_t SamplePeriod;
    int32_t MIDIUnityNote;
    uint32_t MIDIPitchFraction;
    uint32_t SMPTEFormat;
    uint32_t SMPTEOffset;
    uint32_t SampleLoops;
    uint32_t SamplerData;
};
static_assert(sizeof(TSamplerHeader) == 36);

void MakeWaveFormat(int channels, int sampleRate, int bits, WAVEFORMATEX& format);
void MakeWaveFormatTag(int tag, int channels, int sampleRate, int bits, WAVEFORMATEX& format);
void MakeFloatWaveFormat(int channels, int sampleRate, WAVEFORMATEX& format);
void CopyWaveFormat(const WAVEFORMATEX& source, WAVEFORMATEX& destination);
bool SameWaveFormat(const WAVEFORMATEX& a, const WAVEFORMATEX& b);
// 32-bit samples that are not tagged as integer PCM are floats.
inline bool IsFloat32(const WAVEFORMATEX& format) {
    return format.wBitsPerSample == 32 && format.wFormatTag != WAVE_FORMAT_PCM;
}

// Both sizes of the header are 0; callers fill them when the data are complete.
void MakeRiffHeader(const WAVEFORMATEX& format, TRiffHeader& header);
// Writes the RIFF size (file size - 8, counting the pad byte that follows odd data) and the data
// size into a canonical header. Raises EWaveTooLarge, the header unchanged, for data too long for
// a WAV file.
void SetRiffHeaderSizes(TRiffHeader& header, int64_t dataSize);
void InitSamplerHeader(TSamplerHeader& header);

// "16 bit stereo @ 44100 hz"
std::string FormatDescription(const WAVEFORMATEX& format);
void FillSampleRates(std::vector<std::string>& list);
int BytesPerSample(int bits);
int SampleBytesFromBits(int bits);
int BufferDurationMs(int count, int size, int sampleRate, int blockAlign);

// The open-dialog filter of every supported audio format, built once at start-up.
extern std::string gAudioFileFilter;
void BuildAudioFileFilter();
// Start-up step: builds the filter and creates the constant signal buffers, which are freed
// once when the program ends.
void InitXsAudio();

// Little-endian field access for file headers.
inline uint32_t GetLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t GetLE16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline void PutLE32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline void PutLE16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
