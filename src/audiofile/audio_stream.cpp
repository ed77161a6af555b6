/*
 * Carries the default behaviour of an audio reader: opening a file by name, describing it,
 * decoding it to raw samples in a work file, and gathering the chunks to copy on a rewrite.
 * LoadFromFile sets FileName and hands over to the virtual Open, which has to fill Info. Both
 * decode methods rewind with SetTime(0) and give DecodeBlocks a lambda that pulls samples from the
 * virtual ReadSamples, while DecodeBlocks looks after the work file and the progress display. The
 * chunk methods work from Chunks, so that list must be filled before they are called.
 */
#include "audiofile/audio_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "base/progress.h"
#include "dsp/numeric_helpers.h"

// Drops blanks and control characters anywhere in the id, not just at its ends, so "fmt " becomes
// "fmt" and "DATA" becomes "data". The casts to uint8_t keep bytes above 127 from counting as
// negative, which would drop them here and is not allowed for tolower.
std::string NormalChunkId(const std::string& id) {
    std::string s;
    for (char c : id)
        if (uint8_t(c) > ' ')
            s += char(std::tolower(uint8_t(c)));
    return s;
}

TAudioStream::TAudioStream() {
    ResetSamplerHeader();
}

TAudioStream::~TAudioStream() = default;

void TAudioStream::ResetSamplerHeader() {
    InitSamplerHeader(SamplerHeader);
    // Set after InitSamplerHeader, so that the mark stands whatever that call writes.
    SamplerHeader.MIDIUnityNote = -1;
}

// Leaves Chunks, Info and FormatBlock as they were; the chunk list is emptied by ClearChunks.
bool TAudioStream::Close() {
    Loops.clear();
    FileStream.reset();
    ResetSamplerHeader();
    Opened = false;
    return true;
}

void TAudioStream::AllocBuffer() {
    FreeBuffer();
    RingBuffer.assign(size_t(std::max(RingCapacity, 0)) * 10, 0);
}

void TAudioStream::FreeBuffer() {
    RingBuffer.clear();
    RingBuffer.shrink_to_fit();
    RingCapacity = RingCount = RingRead = RingWrite = 0;
}

int TAudioStream::GetProgress() {
    if (!FileStream)
        return 0;
    const int64_t size = FileStream->Size();
    // Measures the bytes read from the file, not the samples delivered: position 250 of 1000 gives
    // 25. The size test keeps an empty file from causing a division by zero.
    return size > 0 ? RoundToInt(double(FileStream->Position()) / double(size) * 100) : 0;
}

// Answering 0 means the end of the data, so a reader that does not override this decodes to an
// empty work file.
int64_t TAudioStream::ReadSamples(void*, int64_t) {
    return 0;
}
int64_t TAudioStream::WriteSamples(const void*, int64_t) {
    return 0;
}

WAVEFORMATEX TAudioStream::Format() const {
    WAVEFORMATEX f;
    // The block is a plain byte array, so the structure is copied out of it and not reached
    // through a cast pointer, which could be misaligned.
    std::memcpy(&f, FormatBlock.data(), sizeof f);
    return f;
}

void TAudioStream::SetFormat(const WAVEFORMATEX& format) {
    // Clearing the whole block removes the extra bytes of an earlier format. Extra bytes of the
    // new one must therefore be written after this call.
    FormatBlock.fill(0);
    std::memcpy(FormatBlock.data(), &format, sizeof format);
}

int64_t TAudioStream::LoadFromFile(const std::string& Name) {
    std::error_code ec;
    // The overload with an error code reports a missing or unreachable path as false instead of
    // throwing.
    if (!std::filesystem::is_regular_file(Name, ec))
        return 0;
    // Open takes no argument and finds its file through FileName, so the name must be set first.
    // It is cleared again when Open fails.
    FileName = Name;
    if (Open())
        return Info.FileSize;
    FileName.clear();
    return 0;
}

std::string TAudioStream::InfoText() {
    if (!Opened)
        return {};
    return "Filename:- " + std::filesystem::path(Info.FileName).filename().string() + "\r\nFilesize:- " +
           std::to_string(Info.FileSize) + "\r\nSampleRate:- " + std::to_string(Info.SampleRate) +
           "\r\nChannels:- " + std::to_string(Info.Channels) + "\r\nBitRate:- " +
           std::to_string(Info.BitRate) + "\r\nDuration:- " + std::to_string(Info.Duration) + "\r\nTitle:- " +
           Info.Title + "\r\nArtist:- " + Info.Artist + "\r\nAlbum:- " + Info.Album + "\r\nGenre:- " +
           Info.Genre;
}

// Answers the first data chunk in file order. The pointer leads into Chunks and is good only until
// that list changes.
const TWaveChunk* TAudioStream::FindDataChunk() const {
    for (const auto& c : Chunks)
        if (NormalChunkId(c.Id) == "data")
            return &c;
    return nullptr;
}

void TAudioStream::WriteKeptChunks(TWaveFileStream& Stream, int64_t After) const {
    const std::vector<uint8_t> bytes = KeptChunkBytes(After, {});
    Stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

std::vector<uint8_t> TAudioStream::KeptChunkBytes(int64_t After, const std::vector<uint8_t>& Sampler) const {
    // The format and data chunks that apply are never kept (they hold no copy); later ones are.
    static const std::string skipped[] = {"smpl", "wave", "fact", "peak", ""};
    std::vector<uint8_t> bytes;
    // With no sampler chunk to place, the job counts as done from the start, and neither insertion
    // below takes place.
    bool samplerPlaced = Sampler.empty();
    for (const auto& c : Chunks) {
        // Position is that of the chunk's first data byte. The default After of -1 lets every
        // chunk through, since offsets start at 0.
        if (c.Position <= After)
            continue;
        const std::string id = NormalChunkId(c.Id);
        // Must come before the test below, which passes over every old smpl chunk: the new one
        // takes the place of the first, and later ones just disappear.
        if (!samplerPlaced && id == "smpl") {
            bytes.insert(bytes.end(), Sampler.begin(), Sampler.end());
            samplerPlaced = true;
        }
        if (!c.HasData || std::find(std::begin(skipped), std::end(skipped), id) != std::end(skipped))
            continue;
        // Writes the id as stored, with its case and blanks, not the normalized one. An id shorter
        // than four characters is filled up with zeros.
        uint8_t header[8] = {};
        std::memcpy(header, c.Id.data(), std::min<size_t>(4, c.Id.size()));
        PutLE32(header + 4, uint32_t(c.Data.size()));
        bytes.insert(bytes.end(), header, header + 8);
        bytes.insert(bytes.end(), c.Data.begin(), c.Data.end());
        // RIFF chunks start at even offsets, and the pad byte is not counted in the size field: 5
        // data bytes take 8 + 5 + 1 = 14 bytes, with 5 as the stated size.
        if (c.Data.size() % 2)
            bytes.push_back(0);
    }
    if (!samplerPlaced)
        bytes.insert(bytes.end(), Sampler.begin(), Sampler.end());
    return bytes;
}

void TAudioStream::ClearChunks() {
    Chunks.clear();
}

void TAudioStream::WriteWork(TWaveFileStream& Work, const void* Data, int64_t Bytes) {
    const auto* bytes = static_cast<const uint8_t*>(Data);
    // The last piece is cut to what is left: 150000 bytes go out as 65536, 65536 and 18928.
    for (int64_t done = 0; done < Bytes; done += kWorkWriteBytes)
        Work.WriteBuffer(bytes + done, std::min(kWorkWriteBytes, Bytes - done));
}

bool TAudioStream::DecodeBlocks(const std::string& WorkFile, const std::string& caption,
                                const std::string& task, int intervalMs,
                                const std::function<int64_t(std::vector<uint8_t>&)>& produce,
                                int64_t expectedSize) {
    ShowProgress(0, caption, task, "", intervalMs);
    bool ok = false;
    try {
        // The stream lives inside the try block, so it is already destroyed when the file is
        // deleted further down.
        TWaveFileStream work(WorkFile, fmCreate);
        work.Grow(expectedSize);
        std::vector<uint8_t> buffer;
        for (;;) {
            const int64_t n = produce(buffer);
            // A negative answer leaves ok false, which leads to the deletion of the work file
            // below. Only an answer of 0 marks the decode as complete.
            if (n < 0)
                break;
            if (n == 0) {
                ok = true;
                break;
            }
            WriteWork(work, buffer.data(), n);
        }
        // The room taken for what was expected ends where the decoded bytes end.
        DecodedSize = work.Position();
        if (ok && work.Size() > DecodedSize && ::ftruncate(work.Handle, off_t(DecodedSize)) != 0)
            throw EWriteError("Error writing " + WorkFile);
    } catch (const EStreamError&) {
        ::unlink(WorkFile.c_str());
        HideProgress();
        throw;
    }
    if (!ok)
        ::unlink(WorkFile.c_str());
    HideProgress();
    return ok;
}

namespace {

// Samples each step of a streaming decode asks its reader for: a 64 KB write of float samples,
// so that progress is told and the work file written a few thousand times for a 10-minute file,
// not once every millisecond of sound.
constexpr int64_t kDecodeBlockSamples = 16384;

} // namespace

bool TAudioStream::DecodeToPCM(const std::string& WorkFile) {
    SetTime(0);
    const std::string name = std::filesystem::path(FileName).filename().string();
    // The lambda works on this object and runs only while DecodeBlocks does, so the captured
    // pointer cannot outlive the call.
    return DecodeBlocks(WorkFile, "Decoding", "Decoding " + name, 1250, [this](std::vector<uint8_t>& buf) {
        UpdateProgress(GetProgress(), "Decoding to PCM...");
        buf.resize(kDecodeBlockSamples * 2);
        // ReadSamples counts in the way of the reader's class, so its answer is capped at the
        // block asked for. A larger n would make WriteWork read past the end of buf.
        const int64_t n =
            std::min<int64_t>(ReadSamples(buf.data(), kDecodeBlockSamples), kDecodeBlockSamples);
        return n <= 0 ? int64_t(0) : n * 2;
    });
}

bool TAudioStream::DecodeTo32Bit(const std::string& WorkFile) {
    SetTime(0);
    const std::string name = std::filesystem::path(FileName).filename().string();
    // Both arrays are made once and reused for every block. The lambda may hold them by reference
    // because DecodeBlocks has finished with it before they go out of scope.
    std::vector<int16_t> samples(kDecodeBlockSamples);
    std::vector<float> floats(kDecodeBlockSamples);
    return DecodeBlocks(WorkFile, "Decoding", "Decoding " + name, 1250, [&](std::vector<uint8_t>& buf) {
        UpdateProgress(GetProgress(), "Decoding to 32 Bits");
        const int64_t n =
            std::min<int64_t>(ReadSamples(samples.data(), kDecodeBlockSamples), kDecodeBlockSamples);
        if (n <= 0)
            return int64_t(0);
        buf.resize(size_t(n) * 4);
        // Maps 16-bit samples to the range from -1 to just under 1: -32768 becomes -1.0 and 16384
        // becomes 0.5.
        for (size_t i = 0; i < size_t(n); ++i)
            floats[i] = float(samples[i]) * (1.0f / 32768);
        std::memcpy(buf.data(), floats.data(), buf.size());
        return n * 4;
    });
}
