#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audiofile/audio_stream.h"
#include "audiofile/wave_file_stream.h"
#include "audiofile/wave_format.h"

// The readers that need a codec library. Each is installed by its binding while the library is
// loaded; an empty entry means that the library is not there.
struct TCodecReaders {
    std::function<std::unique_ptr<TAudioStream>()> MP3;
    std::function<std::unique_ptr<TAudioStream>()> Ogg;
    std::function<std::unique_ptr<TAudioStream>()> SndFile;
    std::function<std::unique_ptr<TAudioStream>()> ACM;
};
// Replaces the installed readers; answers the ones installed before.
TCodecReaders SetCodecReaders(TCodecReaders readers);

enum class TReaderKind { None, Wave, PCMWave, MP3, Ogg, SndFile, ACM };

// The audio file a document has open: its format as stored, the format of the samples the
// document edits, where the audio data lie, the sampler loops and the reader that serves it.
class TAudioFileInfo {
public:
    TAudioFileInfo();
    virtual ~TAudioFileInfo();
    TAudioFileInfo(const TAudioFileInfo&) = delete;
    TAudioFileInfo& operator=(const TAudioFileInfo&) = delete;

    WAVEFORMATEX WorkFormat{};
    WAVEFORMATEX FileFormat{};
    std::string FileName;
    int64_t DataStart = 0;
    int64_t DataEnd = 0;
    int64_t DataSize = 0;
    bool Opened = false;
    // Set by the document while it edits the file itself: byte positions are then shifted by
    // DataStart.
    bool DirectEdit = false;
    std::unique_ptr<TAudioStream> Reader;
    TReaderKind ReaderKind = TReaderKind::None;
    TSamplerHeader SamplerHeader{};
    TSampleLoops SampleLoops;
    int64_t FrameCount = 0;
    int32_t SamplesPerMs = 0;
    bool CanEditDirect = false;
    bool HasSamplerInfo = false;

    // Opens Name and chooses its reader; the caller tests Opened. A file that no reader is there
    // for (another extension without libsndfile) leaves Opened false; a refusal the user is to be
    // told (also a name that is missing or no regular file) raises EUnreadableFile with its text (on
    // top of the stream error that caused it, if any), or the reader's stream error.
    void Open(const std::string& Name);
    void Clear();
    void FreeReader();
    WAVEFORMATEX& GetWorkFormat() { return WorkFormat; }
    WAVEFORMATEX& GetFileFormat() { return FileFormat; }
    int64_t GetSampleCount() const;
    void SetDataSize(int64_t n);
    int64_t FrameToFilePos(int64_t frame) const;
    int64_t SampleToFilePos(int64_t sample) const;
    int64_t DataToFilePos(int64_t offset) const;
    int64_t FramesToBytes(int64_t frames) const;
    bool IsPCMWave() const;

    // Decodes the whole file into WorkFile, a raw file of interleaved samples without a header;
    // Bits 32 asks for 32-bit float samples. True on success; raises what the reader's decode
    // raises.
    bool ConvertToWorkFile(const std::string& WorkFile, int Bits);

    void ClearSamplerInfo();
    void SetSampleLoop(uint32_t Start, uint32_t End);
    // The sampler information as it is, to be put back where a change of it is refused.
    struct TSamplerState {
        TSamplerHeader Header{};
        TSampleLoops Loops;
        bool Has = false;
    };
    TSamplerState SamplerState() const { return {SamplerHeader, SampleLoops, HasSamplerInfo}; }
    void RestoreSamplerState(const TSamplerState& State) {
        SamplerHeader = State.Header;
        SampleLoops = State.Loops;
        HasSamplerInfo = State.Has;
    }
    void ReadSamplerChunk(TWaveFileStream& Stream);
    void WriteSamplerChunk(TWaveFileStream& Stream);
    // The bytes a save writes behind the data: the smpl chunk and the chunks the reader kept.
    int64_t SavedChunkBytes();

    // In-place editing of a PCM WAV file: remove or insert bytes at file positions. The file is
    // replaced by its whole new version, RIFF structure included, so that a kill at any moment
    // leaves the old file or the new one.
    void DeleteDataBytes(int64_t From, int64_t To);
    void InsertDataBytes(int64_t From, int64_t To);
    // The data chunk becomes Data, pieces of bytes of the file itself or of other files and
    // silence, in a new version of the file built as RebuildFile does: a kill leaves the old file
    // or the new one, and a failure the old one.
    void RebuildData(const std::vector<TFilePiece>& Data);
    // Writes the chunks round the data of FileName as they are now (the sampler chunk, the data
    // chunk's size the reader found), keeping every chunk whole whenever the program is killed:
    // where the audio can stay where it lies, only the chunks after it are written, else the file
    // is replaced by a new version built beside it. A failure (a full disk) leaves the file as it
    // was.
    void RewriteChunksInPlace();
    // Gives fileName, a WAV file that is to replace FileName, the chunks of FileName round its
    // data, before it does.
    void CopyChunksInto(const std::string& fileName);
    // The length FileName would have with dataBytes of data and its chunks round them as a rewrite
    // writes them (canonicalHead: behind the canonical 44-byte header of a converted copy).
    int64_t WaveFileBytesWith(int64_t dataBytes, bool canonicalHead = false);
    // Raises EWaveTooLarge, naming FileName, when that length passes what a WAV file can state.
    // Every change of the file edited in place asks this before it changes anything.
    void CheckWaveFits(int64_t dataBytes, bool canonicalHead = false);

private:
    void OpenReader();
    void ReleaseReaderFile();
    std::vector<uint8_t> SamplerChunkBytes();
    // The chunks after the data as they are to be: those the reader found behind after that the
    // program keeps, in their order, with the smpl chunk (withSampler) where one stood among
    // them, else after them.
    std::vector<uint8_t> ChunksAfterData(int64_t after, bool withSampler);
    // Whether a smpl chunk in front of the data (at header, of size bytes; none where header is
    // negative) takes the new one in its place; otherwise it becomes filler and the new one
    // follows the data. Writing it answers the same.
    bool SamplerStaysInFront(int64_t header, int64_t size);
    bool WriteSamplerInFront(TWaveFileStream& file, int64_t header, int64_t size);
    // Gives the data chunk of file (a copy that is to replace FileName) its size before the edit
    // plus Delta (keepSize: the size it states; size: that size), cuts the file behind it and
    // writes the smpl chunk and the kept chunks that followed it.
    void RewriteDataChunkOf(TWaveFileStream& file, int64_t Delta, bool keepSize,
                            std::optional<int64_t> size = {});
};
