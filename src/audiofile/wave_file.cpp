/*
 * Reads RIFF WAVE files by walking their chunks once, and copies the audio out as stored or as
 * 32-bit float. Open records where the first data chunk lies without loading it, and keeps the
 * format, the sampler loops and the bytes of chunks it does not interpret. Decoding depends on
 * that record and on the stream Open leaves in FileStream, so it must come after Open and before
 * Close. Frame-wise reading and writing instead work at the stream's current position.
 */
#include "audiofile/wave_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "audiofile/chunk_cursor.h"
#include "audiofile/sample_convert.h"
#include "base/progress.h"
#include "dsp/numeric_helpers.h"

namespace {

// Takes exactly four bytes, as chunk ids have no terminator. The cast to uint8_t keeps bytes above
// 127 from reaching toupper as negative values, which is undefined.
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
    // Throws EFOpenError when the file cannot be opened, whereas a file that is not a usable WAVE
    // answers false and keeps the stream until Close.
    FileStream = std::make_unique<TWaveFileStream>(FileName, fmOpenReadDenyWrite);
    TWaveFileStream& file = *FileStream;
    const int64_t fileSize = file.Size();
    uint8_t head[12];
    // Ids are compared without regard to case, and the RIFF size in bytes 4 to 7 is not checked.
    if (file.ReadAt(0, head, 12) != 12 || Upper(head) != "RIFF" || Upper(head + 8) != "WAVE")
        return false;

    // The format that applies is the last fmt chunk before the first data chunk; a fmt or data
    // chunk after that is kept as an unknown chunk.
    TChunkWalk walk(file);
    bool dataSeen = false;
    for (TChunkHeader header; walk.Next(header);) {
        const std::string rawId(reinterpret_cast<const char*>(header.Id), 4);
        const uint32_t size = header.Size;
        const int64_t start = header.BodyStart();
        TWaveChunk chunk;
        chunk.Id = rawId;
        chunk.Size = size;
        chunk.Position = start;
        const std::string kind = Upper(header.Id);
        const bool later = dataSeen && (kind == "FMT " || kind == "DATA");
        if (kind == "FMT " && !later) {
            // Cleared again for each applicable chunk, so that a short one keeps no bytes of a
            // longer one before it.
            FormatBlock.fill(0);
            const int64_t n = std::min<int64_t>(size, kFormatBlockSize);
            walk.Read(start, FormatBlock.data(), n);
        } else if (kind == "SMPL") {
            // Zeroed first, so a truncated chunk yields zero fields, and with them no loops,
            // rather than stray values.
            uint8_t samplerHeader[sizeof(TSamplerHeader)] = {};
            walk.Read(start, samplerHeader, std::min<int64_t>(size, sizeof samplerHeader));
            std::memcpy(&SamplerHeader, samplerHeader, sizeof samplerHeader);
            // The loop count in the header is limited to the 24-byte records the chunk has room
            // for: 50 bytes after the header allow 2 loops, even if it claims 5.
            const uint32_t room =
                size > sizeof samplerHeader ? (size - uint32_t(sizeof samplerHeader)) / 24 : 0;
            const uint32_t count = std::min(SamplerHeader.SampleLoops, room);
            Loops.resize(count);
            walk.Read(start + int64_t(sizeof samplerHeader), Loops.data(), int64_t(count) * 24);
        } else if (later || (kind != "DATA" && (kind != "FACT" || size > 0))) {
            chunk.HasData = true;
            chunk.Data.resize(size);
            // A chunk that cannot be read whole is not recorded and ends the walk; those found
            // before it still count.
            if (!walk.Read(start, chunk.Data.data(), size))
                break;
        }
        // Set only after the chunk was classified, or the first data chunk would count as a later
        // one and be loaded into memory.
        dataSeen = dataSeen || kind == "DATA";
        Chunks.push_back(std::move(chunk));
    }

    if (!CheckFormat())
        return false;
    // Fetched after CheckFormat, which may have corrected the block size and byte rate in
    // FormatBlock.
    const WAVEFORMATEX format = Format();
    SampleBytes = BytesPerSample(format.wBitsPerSample);
    Info = {};
    Info.FileName = FileName;
    Info.FileSize = fileSize;
    Info.Kind = 1;
    Info.SampleRate = int32_t(format.nSamplesPerSec);
    Info.BitRate = int32_t(format.nAvgBytesPerSec);
    // Without a data chunk or a byte rate the duration stays at its cleared value. Otherwise it is
    // in milliseconds: 88200 bytes at 176400 per second give 500.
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
    // Other format tags pass with their stored block size and byte rate, which cannot be derived
    // from the sample size.
    if (format.wFormatTag == WAVE_FORMAT_PCM || format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) {
        const bool known = format.wFormatTag == WAVE_FORMAT_PCM
                               ? bits == 8 || bits == 16 || bits == 24 || bits == 32
                               : bits == 32;
        if (!known)
            return false;
        format.nBlockAlign = uint16_t(format.nChannels * BytesPerSample(bits));
        // Uses the block size just corrected: 24-bit stereo at 48000 Hz has 6 bytes per frame and
        // 288000 per second.
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        // Only the 16 bytes common to all format records go back; cbSize and the extra bytes stay
        // as read.
        std::memcpy(FormatBlock.data(), &format, 16);
    }
    return true;
}

bool TWaveFile::Close() {
    TAudioStream::Close();
    // Destroying the stream closes the file and gives up its lock; decoding and sample access then
    // fail until the next Open.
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
    // Kept outside the lambda, which is called once per block and carries on from here.
    int64_t done = 0;
    // The lambda answers the number of valid bytes in out, 0 at the end, or -1 for a short read or
    // a failed conversion. The final argument is the output's length: 90000 bytes of 24-bit
    // samples become 120000 bytes of float.
    return DecodeBlocks(
        WorkFile, "", "Loading wave", 2000,
        [&](std::vector<uint8_t>& out) -> int64_t {
            if (done >= size)
                return 0;
            UpdateProgress(RoundToInt(double(done) / double(size) * 100), "Working...");
            // The last block may be shorter: 300000 bytes copied unconverted go as 131072, 131072
            // and 37856.
            const int64_t n = std::min(block, size - done);
            if (FileStream->ReadAt(start + done, raw.data(), n) != n)
                return -1;
            done += n;
            if (!toFloat) {
                // Only n bytes are taken, since raw still holds old data behind a short last
                // block.
                out.assign(raw.begin(), raw.begin() + n);
                return n;
            }
            // Sized for the largest growth, 8-bit samples becoming four bytes each; the count
            // returned tells how much of it is used.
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

// Count is in frames but the answer is in bytes: 100 frames of 16-bit stereo ask for 400. The read
// is not confined to the data chunk, so the caller must position the stream and watch the chunk's
// end.
int64_t TPCMWaveFile::ReadSamples(void* Buffer, int64_t Count) {
    if (!FileStream)
        return 0;
    return FileStream->Read(Buffer, Count * Format().nChannels * SampleBytes);
}

// Neither the header's sizes nor the chunk list are updated, so a write has to stay within the
// existing data chunk. Fewer bytes than asked for mean that the write failed part way.
int64_t TPCMWaveFile::WriteSamples(const void* Buffer, int64_t Count) {
    if (!FileStream)
        return 0;
    return FileStream->Write(Buffer, Count * Format().nChannels * SampleBytes);
}
