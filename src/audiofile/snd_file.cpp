/*
 * Reads a sound file through libsndfile and decodes it into a work file of bare samples. Open
 * looks at the file twice: first as plain bytes, for its size and a possible instrument loop, then
 * through the library, for rate and channels. Decode needs the handle that Open leaves and reads
 * on from its current position, so another full decode takes a new Open.
 */
#include "audiofile/snd_file.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <vector>

#include "audiofile/sndfile_lib.h"
#include "dsp/numeric_helpers.h"

namespace {

// Kept in lower case, as the file's text is lowered before the comparison; the size leaves out the
// terminating zero.
constexpr char kInstrumentMagic[] = "extended instrument:";
constexpr int kInstrumentMagicSize = 20;
// The instrument header behind the magic text up to the sample header, then the sample header.
constexpr int kInstrumentBlock = 276;
// 42 bytes: three 32-bit values lie at offsets 2, 6 and 10, and the type and relative note are
// picked from the 28 bytes that start at 14.
constexpr int kSampleHeader = 2 + 3 * 4 + 28;
constexpr int64_t kReadItems = 16384;

// Two overloads, so that Decode gets the library call that fits its buffer's element type.
int64_t ReadItems(SNDFILE* handle, float* buffer, int64_t items) {
    return SfReadFloat(handle, buffer, items);
}

int64_t ReadItems(SNDFILE* handle, int16_t* buffer, int64_t items) {
    return SfReadShort(handle, buffer, items);
}

} // namespace

TLibSndFile::~TLibSndFile() {
    Close();
}

void TLibSndFile::ReadInstrumentLoop(TWaveFileStream& file) {
    char magic[kInstrumentMagicSize];
    if (file.ReadAt(0, magic, kInstrumentMagicSize) != kInstrumentMagicSize)
        return;
    // The cast keeps bytes above 127 from reaching tolower as negative values, for which it is
    // undefined.
    for (char& c : magic)
        c = char(std::tolower(uint8_t(c)));
    if (std::memcmp(magic, kInstrumentMagic, kInstrumentMagicSize) != 0)
        return;
    uint8_t head[kSampleHeader];
    if (file.ReadAt(kInstrumentMagicSize + kInstrumentBlock, head, kSampleHeader) != kSampleHeader)
        return;
    const auto v1 = int32_t(GetLE32(head + 2)), v2 = int32_t(GetLE32(head + 6)),
               v3 = int32_t(GetLE32(head + 10));
    const uint8_t type = head[14 + 2];
    const uint8_t relativeNote = head[14 + 4];
    SamplerHeader.MIDIUnityNote = 48 - int32_t(relativeNote);
    // Bit 0x80 of type takes the loop unchecked. Without it v2 must lie below v1, and v3 must
    // differ from v2 and lie within 0 to v1: for v1 = 1000, 100 and 900 pass, 0 and 0 do not.
    if ((type & 0x80) || (v2 >= 0 && v3 != v2 && v2 < v1 && v3 >= 0 && v3 <= v1)) {
        Loops = {TSampleLoop{0, (type & 0x40) ? 1u : 0u, uint32_t(v2), uint32_t(v3), 0, 0}};
        SamplerHeader.SampleLoops = 1;
    }
    if (SamplerHeader.MIDIUnityNote == -1)
        SamplerHeader.MIDIUnityNote = 60;
}

bool TLibSndFile::Open() {
    Close();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(FileName, ec))
        return false;
    // The library wants a cleared record when it opens a file for reading, and an earlier Open may
    // have filled this one.
    SfInfo = {};
    int64_t fileSize;
    {
        // The inner block closes this stream before the library opens the same file.
        TWaveFileStream file(FileName, fmOpenReadDenyWrite);
        fileSize = file.Size();
        ReadInstrumentLoop(file);
    }
    SndFile = SfOpen(FileName, SFM_READ, SfInfo);
    if (!SndFile)
        return false;
    if (SfInfo.channels < 1 || SfInfo.samplerate < 1) {
        Close();
        return false;
    }
    WAVEFORMATEX format{};
    MakeWaveFormatTag(0, SfInfo.channels, SfInfo.samplerate, 16, format);
    SetFormat(format);
    SampleBytes = SampleBytesFromBits(format.wBitsPerSample);
    Channels = SfInfo.channels;
    SampleRate = SfInfo.samplerate;
    Info.FileName = FileName;
    Info.FileSize = fileSize;
    Info.Kind = 4;
    Info.SampleRate = SfInfo.samplerate;
    Info.BitRate = int32_t(format.nAvgBytesPerSec);
    // Reckoned from the file's bytes at the 16-bit rate, not from its frames: 1,764,000 bytes at
    // 176,400 a second give 10,000 ms.
    Info.Duration =
        format.nAvgBytesPerSec ? RoundToInt(double(fileSize) / double(format.nAvgBytesPerSec) * 1000.0) : 0;
    Info.Channels = uint16_t(SfInfo.channels);
    Info.Title.clear();
    Info.Artist.clear();
    Info.Album.clear();
    Info.Genre.clear();
    return Opened = true;
}

bool TLibSndFile::Close() {
    TAudioStream::Close();
    if (SndFile) {
        SfClose(SndFile);
        // Clearing the handle lets Close run again, from Open or the destructor, without closing
        // it twice.
        SndFile = nullptr;
    }
    return true;
}

template <class Sample> bool TLibSndFile::Decode(const std::string& WorkFile) {
    if (!SndFile)
        return false;
    // The file is read until the library delivers nothing more: the frame count in its header is
    // no promise. A read error fails the decode, so that a short work copy never passes for the
    // whole file.
    try {
        TWaveFileStream work(WorkFile, fmCreate);
        std::vector<Sample> buffer(static_cast<size_t>(kReadItems));
        // The library takes whole frames only, so the request is cut to a multiple of the
        // channels: with 3 channels, 16,383 items.
        const int64_t items = kReadItems - kReadItems % std::max(1, SfInfo.channels);
        for (;;) {
            const int64_t n = ReadItems(SndFile, buffer.data(), items);
            // A count above the request would make the write below run past the buffer.
            if (n <= 0 || n > items)
                break;
            work.WriteBuffer(buffer.data(), n * int64_t(sizeof(Sample)));
        }
        // The loop ends alike at the end of the file and on an error; only this call tells them
        // apart.
        if (SfError(SndFile) != SF_ERR_NO_ERROR)
            throw EReadError("Error reading " + FileName);
        DecodedSize = work.Size();
    } catch (const EStreamError&) {
        ::unlink(WorkFile.c_str());
        throw;
    }
    return true;
}

bool TLibSndFile::DecodeTo32Bit(const std::string& WorkFile) {
    return Decode<float>(WorkFile);
}

bool TLibSndFile::DecodeTo16Bit(const std::string& WorkFile) {
    return Decode<int16_t>(WorkFile);
}
