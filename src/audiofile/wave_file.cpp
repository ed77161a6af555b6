#include "audiofile/wave_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "audiofile/chunk_cursor.h"
#include "audiofile/sample_convert.h"
#include "base/progress.h"
#include "dsp/numeric_helpers.h"

namespace {

std::string Upper(const uint8_t* id) {
    std::string s(reinterpret_cast<const char*>(id), 4);
    for (char& c : s)
        c = char(std::toupper(uint8_t(c)));
    return s;
}

} // namespace

bool TWaveFile::Open() {
    Close();
    FormatBlock.fill(0);
    FileStream = std::make_unique<TWaveFileStream>(FileName, fmOpenReadDenyWrite);
    TWaveFileStream& file = *FileStream;
    const int64_t fileSize = file.Size();
    uint8_t head[12];
    if (file.ReadAt(0, head, 12) != 12 || Upper(head) != "RIFF" || Upper(head + 8) != "WAVE")
        return false;

    // Every size comes from outside: it is read unsigned, cut back to the file's end, and the
    // position always moves forward, so a damaged or hostile file cannot make the parse loop,
    // allocate beyond the file or read out of bounds.
    // The format that applies is the last fmt chunk before the first data chunk; a fmt or data
    // chunk after that is kept as an unknown chunk.
    // Filler between chunks is passed over only within the RIFF size: behind it, a chunk that a
    // tool appended is still read, but filler ends the walk, so a long tail of zeros or a sparse
    // file is never scanned to its end. A RIFF size too small to hold a chunk (one its writer
    // never came back to) bounds nothing.
    const int64_t riffEnd = 8 + int64_t(GetLE32(head + 4));
    const int64_t fillerEnd = riffEnd >= 12 + 8 ? std::min(riffEnd, fileSize) : fileSize;
    TChunkCursor cursor(file);
    bool dataSeen = false;
    int64_t pos = 12;
    for (;;) {
        uint8_t id[8];
        if (!cursor.Read(pos, id, 4))
            break;
        if (TChunkCursor::IsFiller(id)) {
            if (pos >= fillerEnd)
                break;
            pos = cursor.SkipFiller(pos, fillerEnd);
            continue;
        }
        if (!cursor.Read(pos + 4, id + 4, 4))
            break;
        const std::string rawId(reinterpret_cast<const char*>(id), 4);
        const uint32_t statedSize = GetLE32(id + 4);
        const int64_t start = pos + 8;
        const auto size = uint32_t(std::min<int64_t>(statedSize, fileSize - start));
        TWaveChunk chunk;
        chunk.Id = rawId;
        chunk.Size = size;
        chunk.Position = start;
        const std::string kind = Upper(id);
        const bool later = dataSeen && (kind == "FMT " || kind == "DATA");
        if (kind == "FMT " && !later) {
            FormatBlock.fill(0);
            const int64_t n = std::min<int64_t>(size, kFormatBlockSize);
            cursor.Read(start, FormatBlock.data(), n);
        } else if (kind == "SMPL") {
            uint8_t header[sizeof(TSamplerHeader)] = {};
            cursor.Read(start, header, std::min<int64_t>(size, sizeof header));
            std::memcpy(&SamplerHeader, header, sizeof header);
            const uint32_t room = size > sizeof header ? (size - uint32_t(sizeof header)) / 24 : 0;
            const uint32_t count = std::min(SamplerHeader.SampleLoops, room);
            Loops.resize(count);
            cursor.Read(start + int64_t(sizeof header), Loops.data(), int64_t(count) * 24);
        } else if (later || (kind != "DATA" && (kind != "FACT" || size > 0))) {
            chunk.HasData = true;
            chunk.Data.resize(size);
            if (!cursor.Read(start, chunk.Data.data(), size))
                break;
        }
        dataSeen = dataSeen || kind == "DATA";
        Chunks.push_back(std::move(chunk));
        const int64_t next = start + int64_t(size) + (statedSize % 2);
        if (next <= pos)
            break;
        pos = next;
    }

    if (!CheckFormat())
        return false;
    const WAVEFORMATEX format = Format();
    SampleBytes = BytesPerSample(format.wBitsPerSample);
    Info = {};
    Info.FileName = FileName;
    Info.FileSize = fileSize;
    Info.Kind = 1;
    Info.SampleRate = int32_t(format.nSamplesPerSec);
    Info.BitRate = int32_t(format.nAvgBytesPerSec);
    const TWaveChunk* data = FindDataChunk();
    if (data && format.nAvgBytesPerSec > 0)
        Info.Duration = RoundToInt(double(data->Size) / double(format.nAvgBytesPerSec) * 1000);
    Info.Channels = format.nChannels;
    Opened = true;
    return true;
}

// Every byte position is computed from the block size: for PCM and float data it is derived from
// the channels and the sample size, as other readers do, and a wrong stored value (or byte rate)
// is corrected rather than trusted. What cannot be audio is refused: no channels, a rate outside
// 1 .. 384000 Hz, a PCM or float sample size the program does not know.
bool TWaveFile::CheckFormat() {
    WAVEFORMATEX format = Format();
    if (format.nChannels == 0 || format.nSamplesPerSec < 1 || format.nSamplesPerSec > kMaxFileSampleRate)
        return false;
    const int bits = format.wBitsPerSample;
    if (format.wFormatTag == WAVE_FORMAT_PCM || format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) {
        const bool known = format.wFormatTag == WAVE_FORMAT_PCM
                               ? bits == 8 || bits == 16 || bits == 24 || bits == 32
                               : bits == 32;
        if (!known)
            return false;
        format.nBlockAlign = uint16_t(format.nChannels * BytesPerSample(bits));
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        std::memcpy(FormatBlock.data(), &format, 16);
    }
    return true;
}

bool TWaveFile::Close() {
    TAudioStream::Close();
    FileStream.reset();
    return true;
}

bool TWaveFile::CopyData(const std::string& WorkFile, bool toFloat) {
    const TWaveChunk* data = FindDataChunk();
    if (!data || !FileStream)
        return false;
    const WAVEFORMATEX source = Format();
    WAVEFORMATEX target{};
    MakeFloatWaveFormat(source.nChannels, int(source.nSamplesPerSec), target);
    // Whole frames of one or two channels in every block.
    const int64_t block = toFloat && source.wBitsPerSample == 24 ? 90000 : 131072;
    const int64_t size = data->Size;
    const int64_t start = data->Position;
    // A short data chunk takes a buffer of its own size.
    std::vector<uint8_t> raw(static_cast<size_t>(std::clamp<int64_t>(size, 0, block)));
    int64_t done = 0;
    return DecodeBlocks(
        WorkFile, "", "Loading wave", 2000,
        [&](std::vector<uint8_t>& out) -> int64_t {
            if (done >= size)
                return 0;
            UpdateProgress(RoundToInt(double(done) / double(size) * 100), "Working...");
            const int64_t n = std::min(block, size - done);
            if (FileStream->ReadAt(start + done, raw.data(), n) != n)
                return -1;
            done += n;
            if (!toFloat) {
                out.assign(raw.begin(), raw.begin() + n);
                return n;
            }
            out.resize(size_t(n) * 4 + 16);
            const size_t written = ConvertBits(raw.data(), out.data(), source, target, size_t(n));
            return written > 0 ? int64_t(written) : -1;
        },
        toFloat ? size / BytesPerSample(source.wBitsPerSample) * 4 : size);
}

bool TWaveFile::DecodeToPCM(const std::string& WorkFile) {
    return CopyData(WorkFile, false);
}

bool TWaveFile::DecodeTo32Bit(const std::string& WorkFile) {
    return CopyData(WorkFile, true);
}

int64_t TPCMWaveFile::ReadSamples(void* Buffer, int64_t Count) {
    if (!FileStream)
        return 0;
    return FileStream->Read(Buffer, Count * Format().nChannels * SampleBytes);
}

int64_t TPCMWaveFile::WriteSamples(const void* Buffer, int64_t Count) {
    if (!FileStream)
        return 0;
    return FileStream->Write(Buffer, Count * Format().nChannels * SampleBytes);
}
