#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audiofile/wave_file_stream.h"
#include "audiofile/wave_format.h"

// What a reader knows about its file.
struct TStreamInfo {
    int64_t FileSize = 0;
    uint8_t Kind = 0; // 1 RIFF WAVE, 4 read through libsndfile, otherwise 0
    int32_t SampleRate = 0;
    int32_t BitRate = 0;  // for RIFF WAVE files the average bytes per second
    int32_t Duration = 0; // milliseconds
    uint16_t Channels = 0;
    std::string Title, FileName, Artist, Album, Genre;
};

// One loop record of a smpl chunk, 24 bytes in files.
struct TSampleLoop {
    uint32_t Identifier;
    uint32_t Type; // 0 forward
    uint32_t Start;
    uint32_t End;
    uint32_t Fraction;
    uint32_t PlayCount;
};
static_assert(sizeof(TSampleLoop) == 24);
using TSampleLoops = std::vector<TSampleLoop>;

// A chunk met in a RIFF file, in file order. Data holds a private copy of the chunk's bytes for
// the chunks that are kept and written back when the file is rewritten.
struct TWaveChunk {
    std::string Id;       // the four id characters as stored
    uint32_t Size = 0;    // the stated size, cut back to the bytes the file holds
    int64_t Position = 0; // offset of the first data byte
    bool HasData = false;
    std::vector<uint8_t> Data;
};
using TWaveChunks = std::vector<TWaveChunk>;

inline constexpr int kFormatBlockSize = 129;

// Base class of the audio file readers. A reader describes its file and can decode the whole file
// into a raw work file of interleaved samples.
class TAudioStream {
public:
    TAudioStream();
    virtual ~TAudioStream();
    TAudioStream(const TAudioStream&) = delete;
    TAudioStream& operator=(const TAudioStream&) = delete;

    // Time counts sample frames, position milliseconds.
    virtual int64_t GetTime() { return 0; }
    virtual void SetTime(int64_t) {}
    virtual int64_t GetPosition() { return 0; }
    virtual void SetPosition(int64_t) {}
    // Percent of the file read so far.
    virtual int GetProgress();
    // Decode the whole file into a raw work file; false when the data end early or do not decode.
    // A stream error, or EUnreadableFile for data the codec refuses, is raised with the text the
    // user is told. The work file is gone after any failure.
    virtual bool DecodeTo32Bit(const std::string& WorkFile);
    virtual bool DecodeToPCM(const std::string& WorkFile);
    // Opens Name and answers its size, or 0 when it cannot be read.
    virtual int64_t LoadFromFile(const std::string& Name);
    virtual bool Open() { return false; }
    virtual bool Close();
    virtual std::string InfoText();
    // Delivers up to Count samples into Buffer; answers what the reader's class counts as done.
    virtual int64_t ReadSamples(void* Buffer, int64_t Count);
    virtual int64_t WriteSamples(const void* Buffer, int64_t Count);

    // The format of the file (a WAVEFORMATEX followed by any extra bytes).
    WAVEFORMATEX Format() const;
    void SetFormat(const WAVEFORMATEX& format);

    const TWaveChunk* FindDataChunk() const;
    // Appends every chunk the program does not interpret, with its id, size and data (and the pad
    // byte after an odd size); with After, only those that stood behind that file offset.
    void WriteKeptChunks(TWaveFileStream& Stream, int64_t After = -1) const;
    // The bytes of those chunks in the order they stood, with Sampler (a whole smpl chunk, or
    // nothing) in the place of the first smpl chunk among them, else after them.
    std::vector<uint8_t> KeptChunkBytes(int64_t After, const std::vector<uint8_t>& Sampler) const;
    void ClearChunks();

    // The 16-bit sample ring of the streaming decoders.
    void AllocBuffer();
    void FreeBuffer();
    std::vector<uint8_t> RingBuffer;
    int RingCapacity = 0, RingCount = 0, RingRead = 0, RingWrite = 0;

    std::unique_ptr<TWaveFileStream> FileStream;
    std::string FileName;
    int SampleBytes = 2;
    int Channels = 0;
    int SampleRate = 0;
    TStreamInfo Info;
    bool Opened = false;
    TSampleLoops Loops;
    // MIDIUnityNote -1 marks that no smpl chunk was read.
    TSamplerHeader SamplerHeader{};
    TWaveChunks Chunks;
    std::array<uint8_t, kFormatBlockSize> FormatBlock{};
    int64_t DecodedSize = 0;
    // What a decode met and went on past (an error box or a message box, with its text): the
    // reader keeps it, and whoever asked for the decode tells the user once the work is over.
    struct TDecodeWarning {
        bool Error = false;
        std::string Text;
    };
    std::vector<TDecodeWarning> Warnings;

protected:
    void ResetSamplerHeader();
    // Writes decoded bytes to a work file in pieces of kWorkWriteBytes: the kernel takes a large
    // file's worth of writes of this size several times faster than writes of some hundred KB.
    static constexpr int64_t kWorkWriteBytes = 65536;
    static void WriteWork(TWaveFileStream& Work, const void* Data, int64_t Bytes);
    // Runs the block loop of a decode under the progress dialog: produce fills a buffer and
    // answers its bytes (0 at the end, negative on failure). The work file is deleted on failure;
    // a stream error (a full disk, a file that cannot be created) is raised after that.
    // A known expectedSize is taken on disk first, so that a full disk shows before the work.
    bool DecodeBlocks(const std::string& WorkFile, const std::string& caption, const std::string& task,
                      int intervalMs, const std::function<int64_t(std::vector<uint8_t>&)>& produce,
                      int64_t expectedSize = 0);
};

// Lower-cases a chunk id after trimming blanks and control characters.
std::string NormalChunkId(const std::string& id);
