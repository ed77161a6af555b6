#include "audiofile/audio_file_info.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "audiofile/chunk_cursor.h"
#include "audiofile/mpg_lib.h"
#include "audiofile/riff_limit.h"
#include "audiofile/snd_file.h"
#include "audiofile/vorbis_lib.h"
#include "audiofile/wave_file.h"
#include "platform/service_slot.h"

template <> TSeamDescription<TCodecReaders> DescribeSeam() {
    return {"codec readers",
            {
                // Empty without the MP3 decoder library: MP3 files then do not open.
                OptionalSeamMember<&TCodecReaders::MP3>("MP3"),
                // Empty without the Ogg Vorbis libraries: Ogg files then do not open.
                OptionalSeamMember<&TCodecReaders::Ogg>("Ogg"),
                // Empty without libsndfile: its formats then do not open.
                OptionalSeamMember<&TCodecReaders::SndFile>("SndFile"),
                SeamMember<&TCodecReaders::ACM>("ACM"),
            }};
}

namespace {

std::string LowerExtension(const std::string& name) {
    std::string ext = std::filesystem::path(name).extension().string();
    for (char& c : ext)
        c = char(std::tolower(uint8_t(c)));
    return ext;
}

bool IsPCMFormat(const WAVEFORMATEX& f) {
    const int bits = f.wBitsPerSample;
    return (f.wFormatTag == WAVE_FORMAT_PCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
           (f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT && bits == 32);
}

// Where a chunk lies in a RIFF file: the offset of its id and its size cut back to the file.
struct ChunkSpot {
    int64_t Header = -1;
    uint32_t Size = 0;
};

// Walks the chunk headers up to the data chunk, as the reader does, noting a smpl chunk before it.
bool FindDataChunkInFile(TWaveFileStream& file, ChunkSpot& data, ChunkSpot& leadingSampler) {
    TChunkWalk walk(file);
    for (TChunkHeader chunk; walk.Next(chunk);) {
        const std::string id = NormalChunkId(std::string(reinterpret_cast<const char*>(chunk.Id), 4));
        if (id == "data") {
            data = {chunk.Position, chunk.Size};
            return true;
        }
        if (id == "smpl" && leadingSampler.Header < 0)
            leadingSampler = {chunk.Position, chunk.Size};
    }
    return false;
}

void WriteRiffSize(TWaveFileStream& file) {
    uint8_t size[4];
    PutRiffSize(size, file.Size());
    if (file.WriteAt(4, size, 4) != 4)
        throw EWriteError("Error writing " + file.FileName());
}

// The offsets at which the chunks of bytes, a run of whole chunks, begin, and its end.
std::vector<int64_t> ChunkStarts(const std::vector<uint8_t>& bytes) {
    std::vector<int64_t> starts;
    int64_t at = 0;
    while (at + 8 <= int64_t(bytes.size())) {
        starts.push_back(at);
        const int64_t body = GetLE32(bytes.data() + at + 4);
        at += 8 + body + body % 2;
    }
    starts.push_back(at);
    return starts;
}

// Makes the chunks from end on those of tail (whole chunks) where it can with every chunk of the
// file whole at every step, and without moving a byte of anything else:
// - the same chunks (ids and sizes) with other contents: the bytes that differ are written over
//   them in one write;
// - the same chunks, more following: those are written behind the end of the file, whose room is
//   taken first (a full disk leaves the file as it was), and the RIFF size then takes them in;
// - fewer: the RIFF size lets the rest go first, then the file is cut behind them.
// Until the RIFF size is written a reader that keeps to it finds the file as it was before an
// append and as it is to be after a cut, and one that reads on whole chunks behind it. Answers
// false, having changed nothing, for any other change.
bool RewriteTailInPlace(TWaveFileStream& file, int64_t end, const std::vector<uint8_t>& tail) {
    const int64_t size = file.Size();
    const int64_t length = int64_t(tail.size());
    if (size < end)
        return false;
    CheckRiffFits(end + length, "The WAV file");
    const int64_t old = size - end;
    const int64_t common = std::min(old, length);
    std::vector<uint8_t> now(static_cast<size_t>(common));
    if (file.ReadAt(end, now.data(), common) != common)
        return false;
    const std::vector<int64_t> starts = ChunkStarts(tail);
    if (old == length) {
        for (int64_t at : starts)
            if (at < length && std::memcmp(now.data() + at, tail.data() + at, 8) != 0)
                return false;
        const auto first = std::mismatch(now.begin(), now.end(), tail.begin());
        if (first.first == now.end())
            return true;
        const int64_t from = first.first - now.begin();
        int64_t to = length;
        while (to > from && now[size_t(to - 1)] == tail[size_t(to - 1)])
            --to;
        if (file.WriteAt(end + from, tail.data() + from, to - from) != to - from)
            throw EWriteError("Error writing " + file.FileName());
        return true;
    }
    if (!std::equal(now.begin(), now.end(), tail.begin()))
        return false;
    if (old < length) {
        if (std::find(starts.begin(), starts.end(), old) == starts.end())
            return false;
        file.Grow(length - old);
        if (file.WriteAt(size, tail.data() + old, length - old) != length - old) {
            file.SetSize(size);
            throw EWriteError("Error writing " + file.FileName());
        }
        WriteRiffSize(file);
        return true;
    }
    uint8_t riff[4];
    PutRiffSize(riff, end + length);
    if (file.WriteAt(4, riff, 4) != 4)
        throw EWriteError("Error writing " + file.FileName());
    file.SetSize(end + length);
    return true;
}

// Opens a reader on name: false when it does not take the file; a stream error on the way (the
// file is held by another application) raises "Can't load" on top of it.
bool LoadReader(TAudioStream& reader, const std::string& name) {
    try {
        return reader.LoadFromFile(name) >= 1;
    } catch (const EStreamError&) {
        std::throw_with_nested(EUnreadableFile("Can't load " + name));
    }
}

// Raises error, on top of cause when there is one.
[[noreturn]] void RaiseOnCause(const std::exception_ptr& cause, const EUnreadableFile& error) {
    if (!cause)
        throw error;
    try {
        std::rethrow_exception(cause);
    } catch (...) {
        std::throw_with_nested(error);
    }
}

// Why a name is no file that a reader could open, or empty when it is a regular file. Nothing is
// opened to find out, so a FIFO or a device never blocks nor is read.
std::string NotAFile(const std::string& name) {
    std::error_code ec;
    const auto status = std::filesystem::status(name, ec);
    if (status.type() == std::filesystem::file_type::regular)
        return {};
    if (status.type() == std::filesystem::file_type::not_found)
        return "Can't load " + name + ": there is no such file.";
    if (status.type() == std::filesystem::file_type::directory)
        return "Can't load " + name + ": it is a folder, not an audio file.";
    if (ec)
        return "Can't load " + name + ": " + ec.message() + ".";
    return "Can't load " + name + ": it is a device, a pipe or a socket, not an audio file.";
}

} // namespace

TCodecReaders SetCodecReaders(TCodecReaders readers) {
    return ServiceSlot<TCodecReaders>::Instance().Install(std::move(readers));
}

TAudioFileInfo::TAudioFileInfo() = default;

TAudioFileInfo::~TAudioFileInfo() {
    Clear();
}

// A refused file leaves no reader: its codec library handle is closed at once, not whenever the
// info goes (the library may be unloaded by then).
void TAudioFileInfo::Open(const std::string& Name) {
    FileName = Name;
    try {
        OpenReader();
    } catch (...) {
        Clear();
        throw;
    }
}

void TAudioFileInfo::Clear() {
    FreeReader();
    ClearSamplerInfo();
    Opened = DirectEdit = CanEditDirect = false;
}

void TAudioFileInfo::FreeReader() {
    Reader.reset();
    ReaderKind = TReaderKind::None;
}

void TAudioFileInfo::OpenReader() {
    Clear();
    if (const std::string reason = NotAFile(FileName); !reason.empty())
        throw EUnreadableFile(reason);
    const TCodecReaders codecs = ServiceSlot<TCodecReaders>::Instance().Current();
    const std::string ext = LowerExtension(FileName);
    if (ext == ".wav") {
        // Parsed once: a PCM or float file keeps this reader, other encodings go on below.
        Reader = std::make_unique<TPCMWaveFile>();
        ReaderKind = TReaderKind::Wave;
    } else if (ext == ".mp3") {
        if (!codecs.MP3) {
            throw EUnreadableFile(std::string("Cannot load MP3 files because ") + kMpgLibLibrary +
                                  " is not present. Check that " + kMpgLibLibrary + " is on the path.");
        }
        Reader = codecs.MP3();
        ReaderKind = TReaderKind::MP3;
    } else if (ext == ".ogg") {
        if (!codecs.Ogg) {
            const std::string missing = MissingVorbisFiles();
            throw EUnreadableFile("Cannot load Vorbis files because " + missing +
                                  " is not present. Check that " + missing + " is on the path.");
        }
        Reader = codecs.Ogg();
        ReaderKind = TReaderKind::Ogg;
    } else if (codecs.SndFile) {
        Reader = codecs.SndFile();
        ReaderKind = TReaderKind::SndFile;
    }
    if (!Reader)
        return;
    if (!LoadReader(*Reader, FileName))
        throw EUnreadableFile("Can't load " + FileName);
    if (Reader->Format().nChannels > 2)
        throw EUnreadableFile("Cannot load files with more than two channels.");
    if (ReaderKind == TReaderKind::MP3 || ReaderKind == TReaderKind::Ogg) {
        Opened = true;
        FileFormat = WorkFormat = Reader->Format();
        SamplesPerMs = int32_t(WorkFormat.nSamplesPerSec / 1000);
        DataStart = DataEnd = 0;
        SetDataSize(0);
        HasSamplerInfo = false;
        return;
    }
    if (ReaderKind == TReaderKind::Wave) {
        if (IsPCMFormat(Reader->Format())) {
            ReaderKind = TReaderKind::PCMWave;
            CanEditDirect = true;
        } else {
            Reader.reset();
            ReaderKind = TReaderKind::None;
            std::exception_ptr cause;
            // Other encodings go to libsndfile, then to the system's codecs.
            for (auto [factory, kind] :
                 {std::pair{codecs.SndFile, TReaderKind::SndFile}, std::pair{codecs.ACM, TReaderKind::ACM}}) {
                if (!factory)
                    continue;
                auto reader = factory();
                try {
                    if (reader && reader->LoadFromFile(FileName) >= 1) {
                        Reader = std::move(reader);
                        ReaderKind = kind;
                        break;
                    }
                } catch (const EStreamError&) {
                    // The next reader may take the file; the first stream error is told if none does.
                    if (!cause)
                        cause = std::current_exception();
                }
            }
            if (!Reader)
                RaiseOnCause(cause, EUnreadableFile("Cannot load " + FileName));
        }
    }
    const TWaveChunk* data = Reader->FindDataChunk();
    if (!data && ReaderKind == TReaderKind::PCMWave) {
        // Without a data chunk the header would be taken for samples.
        CanEditDirect = false;
        throw EUnreadableFile("Can't load " + FileName);
    }
    Opened = true;
    FileFormat = WorkFormat = Reader->Format();
    SamplesPerMs = int32_t(WorkFormat.nSamplesPerSec / 1000);
    if (data) {
        DataStart = data->Position;
        DataEnd = data->Position + data->Size;
        SetDataSize(data->Size);
    } else {
        DataStart = 0;
        DataEnd = 512;
        SetDataSize(512);
    }
    HasSamplerInfo = !Reader->Loops.empty() || Reader->SamplerHeader.MIDIUnityNote >= 0;
    if (HasSamplerInfo || dynamic_cast<TWaveFile*>(Reader.get())) {
        SamplerHeader = Reader->SamplerHeader;
        SampleLoops.insert(SampleLoops.end(), Reader->Loops.begin(), Reader->Loops.end());
        SamplerHeader.SampleLoops = uint32_t(SampleLoops.size());
    }
}

int64_t TAudioFileInfo::GetSampleCount() const {
    return DataSize / BytesPerSample(WorkFormat.wBitsPerSample);
}

void TAudioFileInfo::SetDataSize(int64_t n) {
    DataSize = n;
    const int64_t frameBytes = int64_t(BytesPerSample(WorkFormat.wBitsPerSample)) * WorkFormat.nChannels;
    FrameCount = n > 0 && frameBytes > 0 ? n / frameBytes : 0;
}

int64_t TAudioFileInfo::FramesToBytes(int64_t frames) const {
    return frames * BytesPerSample(WorkFormat.wBitsPerSample) * WorkFormat.nChannels;
}

int64_t TAudioFileInfo::DataToFilePos(int64_t offset) const {
    return DirectEdit ? offset + DataStart : offset;
}

int64_t TAudioFileInfo::FrameToFilePos(int64_t frame) const {
    return DataToFilePos(FramesToBytes(frame));
}

int64_t TAudioFileInfo::SampleToFilePos(int64_t sample) const {
    return DataToFilePos(sample * BytesPerSample(WorkFormat.wBitsPerSample));
}

bool TAudioFileInfo::IsPCMWave() const {
    return (FileFormat.wFormatTag == WAVE_FORMAT_PCM || FileFormat.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) &&
           ReaderKind == TReaderKind::PCMWave;
}

bool TAudioFileInfo::ConvertToWorkFile(const std::string& WorkFile, int Bits) {
    if (!Reader)
        return false;
    const WAVEFORMATEX source = Reader->Format();
    const int channels = source.nChannels;
    const int rate = int(source.nSamplesPerSec);
    WAVEFORMATEX file = FileFormat, work = WorkFormat;
    const bool toFloat = Bits == 32 || (ReaderKind == TReaderKind::SndFile && Bits != 16);
    switch (ReaderKind) {
    case TReaderKind::MP3:
    case TReaderKind::Ogg:
        MakeWaveFormatTag(WAVE_FORMAT_PCM, channels, rate, 16, file);
        break;
    case TReaderKind::SndFile:
        MakeWaveFormatTag(WAVE_FORMAT_PCM, channels, rate, toFloat ? 32 : 16, file);
        break;
    case TReaderKind::ACM:
        file = source;
        break;
    case TReaderKind::PCMWave:
        break;
    default:
        return false;
    }
    if (toFloat)
        MakeWaveFormatTag(WAVE_FORMAT_IEEE_FLOAT, channels, rate, 32, work);
    else if (ReaderKind == TReaderKind::PCMWave)
        work = source;
    else
        work = file;
    auto* sndFile = dynamic_cast<TLibSndFile*>(Reader.get());
    bool ok = false;
    // A decode that fails closes the reader's file and codec handle on its way out.
    try {
        ok = toFloat                                         ? Reader->DecodeTo32Bit(WorkFile)
             : sndFile && ReaderKind == TReaderKind::SndFile ? sndFile->DecodeTo16Bit(WorkFile)
                                                             : Reader->DecodeToPCM(WorkFile);
    } catch (...) {
        Reader->Close();
        throw;
    }
    if (!ok) {
        Reader->Close();
        return false;
    }
    // A stream with no frame that decodes (a file cut short, or no MP3 or Ogg stream at all) holds
    // no audio, where an empty WAV or libsndfile file is one of length 0.
    if ((ReaderKind == TReaderKind::MP3 || ReaderKind == TReaderKind::Ogg) && Reader->DecodedSize <= 0) {
        Reader->Close();
        std::remove(WorkFile.c_str());
        throw EUnreadableFile("Can't load " + FileName + ": no audio in it could be decoded.");
    }
    FileFormat = file;
    WorkFormat = work;
    SamplesPerMs = int32_t(WorkFormat.nSamplesPerSec / 1000);
    DataStart = 0;
    DataEnd = Reader->DecodedSize;
    SetDataSize(Reader->DecodedSize);
    return true;
}

void TAudioFileInfo::ClearSamplerInfo() {
    SamplerHeader = {};
    SampleLoops.clear();
    HasSamplerInfo = false;
}

void TAudioFileInfo::SetSampleLoop(uint32_t Start, uint32_t End) {
    if (!HasSamplerInfo) {
        HasSamplerInfo = true;
        InitSamplerHeader(SamplerHeader);
        SamplerHeader.SampleLoops = 1;
        SampleLoops = {TSampleLoop{0, 0, Start, End, 0, 0}};
        return;
    }
    if (SampleLoops.empty())
        SampleLoops.push_back({});
    if (SamplerHeader.SampleLoops < 1) {
        SamplerHeader.SampleLoops = 1;
        SampleLoops[0].Identifier = SampleLoops[0].Type = 0;
        SampleLoops[0].Fraction = SampleLoops[0].PlayCount = 0;
    }
    SampleLoops[0].Start = Start;
    SampleLoops[0].End = End;
}

void TAudioFileInfo::ReadSamplerChunk(TWaveFileStream& Stream) {
    uint8_t id[4];
    if (Stream.Read(id, 4) != 4 || NormalChunkId(std::string(reinterpret_cast<char*>(id), 4)) != "smpl") {
        ClearSamplerInfo();
        return;
    }
    HasSamplerInfo = true;
    Stream.Seek(4, 1);
    SamplerHeader = {};
    Stream.Read(&SamplerHeader, sizeof SamplerHeader);
    const int64_t room = std::max<int64_t>(0, (Stream.Size() - Stream.Position()) / 24);
    SampleLoops.assign(size_t(std::min<int64_t>(SamplerHeader.SampleLoops, room)), TSampleLoop{});
    Stream.Read(SampleLoops.data(), int64_t(SampleLoops.size()) * 24);
}

std::vector<uint8_t> TAudioFileInfo::SamplerChunkBytes() {
    SamplerHeader.SampleLoops = uint32_t(SampleLoops.size());
    const size_t body = sizeof SamplerHeader + SampleLoops.size() * sizeof(TSampleLoop);
    std::vector<uint8_t> bytes(8 + body);
    std::memcpy(bytes.data(), "smpl", 4);
    PutLE32(bytes.data() + 4, uint32_t(body));
    std::memcpy(bytes.data() + 8, &SamplerHeader, sizeof SamplerHeader);
    if (!SampleLoops.empty())
        std::memcpy(bytes.data() + 8 + sizeof SamplerHeader, SampleLoops.data(),
                    SampleLoops.size() * sizeof(TSampleLoop));
    return bytes;
}

void TAudioFileInfo::WriteSamplerChunk(TWaveFileStream& Stream) {
    if (!HasSamplerInfo)
        return;
    const auto bytes = SamplerChunkBytes();
    Stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

int64_t TAudioFileInfo::SavedChunkBytes() {
    const int64_t sampler = HasSamplerInfo ? int64_t(SamplerChunkBytes().size()) : 0;
    if (!Reader)
        return sampler;
    const TWaveChunk* data = Reader->FindDataChunk();
    return sampler + int64_t(Reader->KeptChunkBytes(data != nullptr ? data->Position : -1, {}).size());
}

void TAudioFileInfo::ReleaseReaderFile() {
    // The reader's own open would keep the exclusive edit out; its chunk list stays.
    if (Reader && Reader->FileStream)
        Reader->Close();
}

std::vector<uint8_t> TAudioFileInfo::ChunksAfterData(int64_t after, bool withSampler) {
    const std::vector<uint8_t> sampler =
        withSampler && HasSamplerInfo ? SamplerChunkBytes() : std::vector<uint8_t>{};
    return Reader ? Reader->KeptChunkBytes(after, sampler) : sampler;
}

void TAudioFileInfo::RewriteDataChunkOf(TWaveFileStream& file, int64_t Delta, bool keepSize,
                                        std::optional<int64_t> size) {
    ChunkSpot data, sampler;
    if (!FindDataChunkInFile(file, data, sampler))
        throw EReadError("No data chunk in " + FileName);
    // The size before the edit is the one the reader found: the file may already be shorter.
    const TWaveChunk* readerData = Reader ? Reader->FindDataChunk() : nullptr;
    const int64_t oldSize = readerData && !keepSize ? readerData->Size : data.Size;
    const int64_t newSize = keepSize ? data.Size : std::max<int64_t>(size ? *size : oldSize + Delta, 0);
    const std::vector<uint8_t> tail = ChunksAfterData(readerData ? readerData->Position : data.Header + 8,
                                                      !SamplerStaysInFront(sampler.Header, sampler.Size));
    CheckRiffFits(WaveFileBytes(data.Header + 8, newSize, int64_t(tail.size())), "The WAV file");
    uint8_t field[4];
    PutLE32(field, uint32_t(newSize));
    if (file.WriteAt(data.Header + 4, field, 4) != 4)
        throw EWriteError("Error writing " + FileName);
    int64_t end = data.Header + 8 + newSize;
    file.SetSize(end);
    if (newSize % 2) {
        file.WriteBuffer("", 1);
        ++end;
    }
    file.Seek(end, 0);
    WriteSamplerInFront(file, sampler.Header, sampler.Size);
    file.WriteBuffer(tail.data(), int64_t(tail.size()));
    WriteRiffSize(file);
}

// The chunks round the data are those RewriteDataChunkOf writes: a smpl chunk in front of the data
// stays there where the new one takes its place, else the new one goes behind.
int64_t TAudioFileInfo::WaveFileBytesWith(int64_t dataBytes, bool canonicalHead) {
    const TWaveChunk* data = Reader ? Reader->FindDataChunk() : nullptr;
    const int64_t dataPosition = data ? data->Position : DataStart;
    int64_t samplerHeader = -1;
    int64_t samplerSize = 0;
    for (size_t i = 0; Reader && i < Reader->Chunks.size() && samplerHeader < 0; ++i) {
        const TWaveChunk& chunk = Reader->Chunks[i];
        if (chunk.Position < dataPosition && NormalChunkId(chunk.Id) == "smpl") {
            samplerHeader = chunk.Position - 8;
            samplerSize = chunk.Size;
        }
    }
    const bool inFront = !canonicalHead && SamplerStaysInFront(samplerHeader, samplerSize);
    const int64_t after = int64_t(ChunksAfterData(dataPosition, !inFront).size());
    return WaveFileBytes(canonicalHead ? kRiffHeaderSize : dataPosition, std::max<int64_t>(dataBytes, 0),
                         after);
}

void TAudioFileInfo::CheckWaveFits(int64_t dataBytes, bool canonicalHead) {
    CheckRiffFits(WaveFileBytesWith(dataBytes, canonicalHead), "With this change \"" + FileName + "\"", {},
                  " Nothing was changed.");
}

bool TAudioFileInfo::SamplerStaysInFront(int64_t header, int64_t size) {
    return header >= 0 && HasSamplerInfo && size + 8 == int64_t(SamplerChunkBytes().size());
}

bool TAudioFileInfo::WriteSamplerInFront(TWaveFileStream& file, int64_t header, int64_t size) {
    if (header < 0)
        return false;
    const bool inFront = SamplerStaysInFront(header, size);
    const std::vector<uint8_t> now = inFront ? SamplerChunkBytes() : std::vector<uint8_t>{'J', 'U', 'N', 'K'};
    std::vector<uint8_t> was(now.size());
    if (file.ReadAt(header, was.data(), int64_t(was.size())) == int64_t(was.size()) && was == now)
        return inFront;
    if (file.WriteAt(header, now.data(), int64_t(now.size())) != int64_t(now.size()))
        throw EWriteError("Error writing " + FileName);
    return inFront;
}

// The audio stays where it lies, whatever the size of the file: only the chunks after it are
// written, where that leaves every chunk whole at every step (see RewriteTailInPlace), and the
// smpl chunk in front of the data changes once the new one lies whole behind it. Any other change
// (the data chunk's size is not what the reader found, the chunks after it are not the file's
// own followed by more or fewer) takes a new version of the file built beside it.
void TAudioFileInfo::RewriteChunksInPlace() {
    ReleaseReaderFile();
    auto opened = OpenExistingFile(FileName, fmOpenReadWriteExclusive);
    TWaveFileStream& file = *opened;
    ChunkSpot data, sampler;
    if (!FindDataChunkInFile(file, data, sampler))
        throw EReadError("No data chunk in " + FileName);
    const TWaveChunk* readerData = Reader ? Reader->FindDataChunk() : nullptr;
    const int64_t size = readerData ? readerData->Size : data.Size;
    CheckWaveFits(size);
    const bool samplerInFront = SamplerStaysInFront(sampler.Header, sampler.Size);
    const std::vector<uint8_t> tail =
        ChunksAfterData(readerData ? readerData->Position : data.Header + 8, !samplerInFront);
    if (size == data.Size && RewriteTailInPlace(file, data.Header + 8 + size + size % 2, tail)) {
        WriteSamplerInFront(file, sampler.Header, sampler.Size);
        uint8_t riff[4];
        if (file.ReadAt(4, riff, 4) != 4 || int64_t(GetLE32(riff)) != file.Size() - 8)
            WriteRiffSize(file);
        // The change is told done, as a save is, only once it is on disk.
        if (::fsync(file.Handle) != 0)
            throw EWriteError(WriteErrorText(FileName, errno), errno);
        return;
    }
    opened.reset();
    RebuildFile(
        FileName, "Working", "Building the new file",
        [&](int64_t) { return std::vector{TFilePiece::Bytes(0, data.Header + 8 + size)}; },
        [&](TWaveFileStream& copy) { RewriteDataChunkOf(copy, 0, false, size); });
}

void TAudioFileInfo::CopyChunksInto(const std::string& fileName) {
    const auto opened = OpenExistingFile(fileName, fmOpenReadWriteExclusive);
    RewriteDataChunkOf(*opened, 0, true);
}

// The new file, its header and trailing chunks included, is whole before it replaces the old one.
void TAudioFileInfo::DeleteDataBytes(int64_t From, int64_t To) {
    if (To <= From)
        return;
    ReleaseReaderFile();
    DeleteFileRange(FileName, From, To, false,
                    [&](TWaveFileStream& copy) { RewriteDataChunkOf(copy, From - To, false); });
}

void TAudioFileInfo::RebuildData(const std::vector<TFilePiece>& Data) {
    ReleaseReaderFile();
    std::vector<TFilePiece> pieces{TFilePiece::Bytes(0, DataStart)};
    pieces.insert(pieces.end(), Data.begin(), Data.end());
    int64_t bytes = 0;
    for (const TFilePiece& piece : Data)
        bytes += piece.Count;
    CheckWaveFits(bytes);
    RebuildFile(
        FileName, "Working", "Building the new file", [&](int64_t) { return pieces; },
        [&](TWaveFileStream& copy) { RewriteDataChunkOf(copy, 0, false, bytes); });
}

void TAudioFileInfo::InsertDataBytes(int64_t From, int64_t To) {
    if (To <= From)
        return;
    const TWaveChunk* data = Reader ? Reader->FindDataChunk() : nullptr;
    CheckWaveFits((data ? int64_t(data->Size) : DataSize) + (To - From));
    ReleaseReaderFile();
    InsertFileSpace(FileName, WorkFormat.wBitsPerSample, From, To, false,
                    [&](TWaveFileStream& copy) { RewriteDataChunkOf(copy, To - From, false); });
}
